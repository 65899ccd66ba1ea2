# The editor tests: a real headless neovim (its built-in client, as a user's configuration sets
# it up) drives the real QVRCheck --lsp, one scenario a script, each in its own scratch folder.
find_program(QVR_NVIM nvim)
foreach(scenario mistakes nonascii compile hover)
  set(work ${PROJECT_BINARY_DIR}/neovim-tests/${scenario})
  if(QVR_NVIM)
    add_test(NAME editor.neovim-${scenario}
             COMMAND ${CMAKE_COMMAND} -E env
                     QVR_CHECK=$<TARGET_FILE:QVRCheck> QVR_WORK=${work}/templates
                     QVR_FPC=${QVR_FPC} QVR_RUNTIME=${PROJECT_SOURCE_DIR}/examples/runtime
                     XDG_CACHE_HOME=${work}/cache XDG_STATE_HOME=${work}/state
                     XDG_DATA_HOME=${work}/data XDG_CONFIG_HOME=${work}/config
                     ${QVR_NVIM} --headless -u NONE -i NONE -n
                     -c "luafile ${CMAKE_CURRENT_LIST_DIR}/${scenario}.lua")
  else()
    add_test(NAME editor.neovim-${scenario} COMMAND ${CMAKE_COMMAND} -E echo
             "nvim not found: install the Debian package neovim")
    set_tests_properties(editor.neovim-${scenario} PROPERTIES WILL_FAIL ON)
  endif()
  set_tests_properties(editor.neovim-${scenario} PROPERTIES LABELS editor TIMEOUT 180)
endforeach()
