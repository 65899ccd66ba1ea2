# The README's settings for vim, Emacs and a CI's problem matcher, each given the real output
# of a make compile that mixes QVRCheck's findings (a warning and its note) with fpc's messages
# through QVRCheck --fpc (a warning, an error, a fatal line without a column): each must find
# every one of them at its file, line and column, with its kind, and nothing else of ours.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")
require_fpc()
foreach(tool make vim emacs node)
  find_program(EDITORS_${tool} ${tool})
endforeach()
if(NOT EDITORS_make OR NOT EDITORS_vim OR NOT EDITORS_emacs OR NOT EDITORS_node)
  message(FATAL_ERROR "make, vim, emacs and node are needed: install the packages make, vim, "
                      "emacs-nox and nodejs")
endif()

fresh_dir("${WORK_DIR}")
file(COPY "${SOURCE_DIR}/docs/recipes/Makefile" "${SOURCE_DIR}/examples/cart.tpl"
     DESTINATION "${WORK_DIR}")
file(WRITE "${WORK_DIR}/note.tpl" "<COMPONENT CLASS=\"TNote\" CLASS=\"TOther\">\n"
     "<VAR>i: Integer</VAR>\n<p>A paragraph written\nover two lines</p>\n"
     "<% if i = 0 then Outputstream.write(#10); %>\n</COMPONENT>\n")
file(WRITE "${WORK_DIR}/typo.tpl" "${QVR_TYPO_TEMPLATE}")
file(WRITE "${WORK_DIR}/typo_page.pas"
     "program typo_page;\nuses QVR_WCnote, QVR_WCtypo, QVR_WCcart;\nbegin\nend.\n")
execute_process(COMMAND "${EDITORS_make}" "QVR=${QVR_BINARY}" PROGRAM=typo_page.pas
                        "FPC_FLAGS=-Mdelphi -vewn -Fu${SOURCE_DIR}/examples/runtime" compile
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_FILE output.txt
                ERROR_FILE output.txt)
file(READ "${WORK_DIR}/output.txt" output)
if(rc EQUAL 0 OR NOT output MATCHES "typo.tpl\\(3,22\\) Error")
  message(FATAL_ERROR "make compile (exit ${rc}) should fail at the typo:\n${output}")
endif()
# fpc counts its errors one line past the unit's end.
file(STRINGS "${WORK_DIR}/QVR_WCtypo.pas" unitLines)
list(LENGTH unitLines count)
math(EXPR past "${count} + 1")

file(READ "${SOURCE_DIR}/README.md" readme)
fenced_block("${readme}" "```vim" "errorformat" vimSettings)
fenced_block("${readme}" "```elisp" "compilation-error-regexp-alist" emacsSettings)
fenced_block("${readme}" "```json" "problemMatcher" matcher)
file(WRITE "${WORK_DIR}/settings.vim" "${vimSettings}")
file(WRITE "${WORK_DIR}/settings.el" "${emacsSettings}")
file(WRITE "${WORK_DIR}/matcher.json" "${matcher}")

# Runs a tool in WORK_DIR and compares the places it reports (read from result, or its output
# when result is empty) with the expected lines, in order.
function(expect_places what result)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMMAND;EXPECT;IGNORE")
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result)
    file(READ "${WORK_DIR}/${result}" out)
  endif()
  string(REPLACE "\n" ";" places "${out}")
  list(FILTER places EXCLUDE REGEX "^$")
  foreach(ignored IN LISTS arg_IGNORE)
    list(FILTER places EXCLUDE REGEX "${ignored}")
  endforeach()
  if(NOT rc EQUAL 0 OR NOT places STREQUAL arg_EXPECT)
    string(REPLACE ";" "\n  " got "${places}")
    string(REPLACE ";" "\n  " want "${arg_EXPECT}")
    message(FATAL_ERROR "${what} (exit ${rc}) reads\n  ${got}\nnot\n  ${want}\n"
                        "in the output\n${output}${err}")
  endif()
endfunction()

expect_places("vim's errorformat" vim.txt
  COMMAND "${EDITORS_vim}" -u NONE -i NONE -N -es -S settings.vim
          -S "${CMAKE_CURRENT_LIST_DIR}/editors_quickfix.vim"
  EXPECT "note.tpl|1|26|w" "note.tpl|1|12|n" "note.tpl|3|23|w" "note.tpl|5|7|W"
         "typo.tpl|3|22|E" "QVR_WCtypo.pas|${past}|0|E")
# Emacs's own rules read make's "make: *** [Makefile:49: compile]" line; that place is not ours.
expect_places("Emacs's compilation-error-regexp-alist" emacs.txt
  COMMAND "${EDITORS_emacs}" -Q --batch -l settings.el
          -l "${CMAKE_CURRENT_LIST_DIR}/editors_compilation.el"
  EXPECT "note.tpl|1|26|warning" "note.tpl|1|12|info" "note.tpl|3|23|warning"
         "note.tpl|5|7|warning" "typo.tpl|3|22|error" "QVR_WCtypo.pas|${past}|0|error"
  IGNORE "^Makefile\\|")
expect_places("the problem matcher" ""
  COMMAND "${EDITORS_node}" "${CMAKE_CURRENT_LIST_DIR}/editors_matcher.js"
  EXPECT "note.tpl|1|26|warning" "note.tpl|3|23|warning" "note.tpl|5|7|warning"
         "typo.tpl|3|22|error" "QVR_WCtypo.pas|${past}|0|error")
