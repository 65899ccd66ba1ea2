# The Makefile recipe beside the example templates: it generates every unit, also of a template
# in a sub-directory, leaves up-to-date units alone, and makes a unit again once its template
# is edited; with QVR_CHECK set, the checker passes the examples and stops at a faulty template.
# make compile compiles a program with the units, and a compile error is named at the
# template's line and fails the build.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

find_program(MAKE make)
if(NOT MAKE)
  message(FATAL_ERROR "make not found: install the package make")
endif()

fresh_dir("${WORK_DIR}")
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

# The checker before each template: the examples pass, a faulty template stops the build
# before its unit is made.
file(REMOVE_RECURSE "${project}/pages")
run(${MAKE} -C "${project}" "QVR=${QVR_BINARY}" "QVR_CHECK=${QVR_CHECK_BINARY}" clean-units units)
run(${MAKE} -C "${project}" "QVR_CHECK=${QVR_CHECK_BINARY}" check)
file(WRITE "${project}/faulty.tpl" "${QVR_FAULTY_TEMPLATE}")
expect_failure("${QVR_FAULTY_FINDING}"
               ${MAKE} -C "${project}" "QVR=${QVR_BINARY}" "QVR_CHECK=${QVR_CHECK_BINARY}" units)
if(EXISTS "${project}/QVR_WCfaulty.pas")
  message(FATAL_ERROR "the unit of a template with an error was made")
endif()

# Compiling: the example program builds; a typo in a template's code fails the build with
# fpc's message at the template's line.
require_fpc()
file(REMOVE "${project}/faulty.tpl")
file(COPY "${SOURCE_DIR}/examples/shop_page.pas" DESTINATION "${project}")
# The run-time unit copied as a user starts from it, so that fpc's compiled units land in the
# project, not in the source tree.
file(COPY "${SOURCE_DIR}/examples/runtime/QVRBase.pas" DESTINATION "${project}/runtime")
set(compile ${MAKE} -C "${project}" "QVR=${QVR_BINARY}" "QVR_CHECK=${QVR_CHECK_BINARY}"
            "FPC_FLAGS=-Mdelphi -Fu${project}/runtime")
run(${compile} PROGRAM=shop_page.pas compile)
file(WRITE "${project}/typo.tpl" "${QVR_TYPO_TEMPLATE}")
file(WRITE "${project}/typo_page.pas" "${QVR_TYPO_PROGRAM}")
expect_failure("${QVR_TYPO_MESSAGE}" ${compile} PROGRAM=typo_page.pas compile)
