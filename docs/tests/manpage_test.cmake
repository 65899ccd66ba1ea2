# The man pages render without a single warning.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff not found: install the package groff-base")
endif()
foreach(page QVRPreprocessor.1 QVRCheck.1)
  execute_process(COMMAND "${GROFF}" -man -ww -z "${SOURCE_DIR}/docs/${page}"
                  RESULT_VARIABLE rc ERROR_VARIABLE warnings)
  if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff on ${page} (exit ${rc}):\n${warnings}")
  endif()
endforeach()
