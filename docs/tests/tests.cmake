# The tests of the documentation's install, package, build recipes and editors' settings:
# scripts run once, not per sanitizer flavour, each in its own scratch directory.
foreach(check install package manpage make_recipe cmake_recipe editors)
  add_test(NAME docs.${check}
           COMMAND ${CMAKE_COMMAND}
                   -DQVR_BINARY=$<TARGET_FILE:QVRPreprocessor>
                   -DQVR_CHECK_BINARY=$<TARGET_FILE:QVRCheck>
                   -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DWORK_DIR=${PROJECT_BINARY_DIR}/docs-tests/${check}
                   -P ${CMAKE_CURRENT_LIST_DIR}/${check}_test.cmake)
  set_tests_properties(docs.${check} PROPERTIES LABELS docs)
endforeach()
