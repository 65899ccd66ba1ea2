# The Makefile recipe beside the example templates: it generates every unit, also of a template
# in a sub-directory, leaves up-to-date units alone, and makes a unit again once its template
# is edited; the checker beside the generator runs by default, passes the examples and stops at
# a faulty template, and QVR_CHECK= turns it off. make compile compiles a program with the
# units, its compiled units in the project, and a compile error is named at the template's line
# and fails the build.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

find_program(MAKE make)
if(NOT MAKE)
  message(FATAL_ERROR "make not found: install the package make")
endif()

fresh_dir("${WORK_DIR}")
file(READ "${SOURCE_DIR}/examples/shop_page.txt" page)
set(project "${WORK_DIR}/project")
example_templates(templates)
list(GET templates 0 first)
get_filename_component(firstName "${first}" NAME)
file(COPY ${templates} "${SOURCE_DIR}/docs/recipes/Makefile" DESTINATION "${project}")
file(COPY "${first}" DESTINATION "${project}/pages")
set(make "${MAKE}" -C "${project}" "QVR=${QVR_BINARY}"
         "TEMPLATES=$(wildcard *.tpl) pages/${firstName}")

run(${make})
reference_units("${WORK_DIR}/reference" ${templates})
reference_units("${WORK_DIR}/reference/pages" "${first}")
expect_same_units("${WORK_DIR}/reference" "${project}")

run(${make} -q)

file(APPEND "${project}/pages/${firstName}" "<p>edited</p>\n")
file(APPEND "${WORK_DIR}/reference/pages/${firstName}" "<p>edited</p>\n")
generate_in("${WORK_DIR}/reference/pages" "${firstName}")
execute_process(COMMAND ${make} -q RESULT_VARIABLE stale)
if(stale EQUAL 0)
  message(FATAL_ERROR "make takes the unit of an edited template for up to date")
endif()
run(${make})
expect_same_units("${WORK_DIR}/reference" "${project}")

# The checker before each template, by default the one beside the generator: the examples
# pass, a faulty template stops the build before its unit is made; QVR_CHECK= skips the checks.
file(REMOVE_RECURSE "${project}/pages")
run(${MAKE} -C "${project}" "QVR=${QVR_BINARY}" clean-units units)
run(${MAKE} -C "${project}" "QVR_CHECK=${QVR_CHECK_BINARY}" check)
file(WRITE "${project}/faulty.tpl" "${QVR_FAULTY_TEMPLATE}")
expect_failure("${QVR_FAULTY_FINDING}" ${MAKE} -C "${project}" "QVR=${QVR_BINARY}" units)
if(EXISTS "${project}/QVR_WCfaulty.pas")
  message(FATAL_ERROR "the unit of a template with an error was made")
endif()
expect_failure("${QVR_FAULTY_FINDING}"
               ${MAKE} -C "${project}" "QVR=${QVR_BINARY}" "QVR_CHECK=${QVR_CHECK_BINARY}" units)
run(${MAKE} -C "${project}" "QVR=${QVR_BINARY}" QVR_CHECK= units)
if(NOT EXISTS "${project}/QVR_WCfaulty.pas")
  message(FATAL_ERROR "QVR_CHECK= still checks the templates")
endif()

# Compiling: the example program builds, its compiled units in fpc-units/, none beside the
# run-time unit; a typo in a template's code fails the build with fpc's message at the
# template's line.
require_fpc()
file(REMOVE "${project}/faulty.tpl" "${project}/QVR_WCfaulty.pas")
file(COPY "${SOURCE_DIR}/examples/shop_page.pas" DESTINATION "${project}")
file(COPY "${SOURCE_DIR}/examples/runtime/QVRBase.pas" DESTINATION "${WORK_DIR}/runtime")
set(compile ${MAKE} -C "${project}" "QVR=${QVR_BINARY}"
            "FPC_FLAGS=-Mdelphi -Fu${WORK_DIR}/runtime")
run(${compile} PROGRAM=shop_page.pas compile)
expect_page("${project}/shop_page" "${page}")
expect_only("${WORK_DIR}/runtime" QVRBase.pas)
expect_files("${project}" fpc-units/QVRBase.ppu fpc-units/QVR_WCshop.ppu)
file(WRITE "${project}/typo.tpl" "${QVR_TYPO_TEMPLATE}")
file(WRITE "${project}/typo_page.pas" "${QVR_TYPO_PROGRAM}")
expect_failure("${QVR_TYPO_MESSAGE}" ${compile} PROGRAM=typo_page.pas compile)
