# The CMake recipe on the example templates: every unit lands in the build tree and none in the
# source tree, and editing a template makes its unit again on the next build; the checker
# beside the generator runs by default, passes the examples and stops at a faulty template, and
# QVR_CHECK_TEMPLATES=OFF turns it off. With QVR_PROGRAM set, relative to the source directory,
# the program is compiled with the units into the build tree, and a compile error is named at
# the template's line and fails the build.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

fresh_dir("${WORK_DIR}")
set(source "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")
example_templates(templates)
list(GET templates 0 first)
get_filename_component(firstName "${first}" NAME)
file(COPY ${templates} "${SOURCE_DIR}/docs/recipes/CMakeLists.txt" DESTINATION "${source}")

run(${CMAKE_COMMAND} -S "${source}" -B "${build}" "-DQVR_PREPROCESSOR=${QVR_BINARY}")
run(${CMAKE_COMMAND} --build "${build}")
reference_units("${WORK_DIR}/reference" ${templates})
expect_same_units("${WORK_DIR}/reference" "${build}")
file(GLOB_RECURSE strays "${source}/*.pas")
if(strays)
  message(FATAL_ERROR "units written into the source tree: ${strays}")
endif()

file(APPEND "${source}/${firstName}" "<p>edited</p>\n")
file(APPEND "${WORK_DIR}/reference/${firstName}" "<p>edited</p>\n")
generate_in("${WORK_DIR}/reference" "${firstName}")
run(${CMAKE_COMMAND} --build "${build}")
expect_same_units("${WORK_DIR}/reference" "${build}")

# The checker beside the generator runs by default: a faulty template stops the build before
# its unit is made; QVR_CHECK_TEMPLATES=OFF turns it off.
file(WRITE "${source}/faulty.tpl" "${QVR_FAULTY_TEMPLATE}")
expect_failure("${QVR_FAULTY_FINDING}" ${CMAKE_COMMAND} --build "${build}")
if(EXISTS "${build}/QVR_WCfaulty.pas")
  message(FATAL_ERROR "the unit of a template with an error was made")
endif()
set(unchecked "${WORK_DIR}/unchecked")
run(${CMAKE_COMMAND} -S "${source}" -B "${unchecked}" "-DQVR_PREPROCESSOR=${QVR_BINARY}"
    -DQVR_CHECK_TEMPLATES=OFF)
run(${CMAKE_COMMAND} --build "${unchecked}")
expect_files("${unchecked}" QVR_WCfaulty.pas)

# Compiling: the program named relative to the source directory builds into the build tree,
# with nothing written beside the run-time unit; a typo fails the build with fpc's message at
# the template's line.
require_fpc()
file(REMOVE "${source}/faulty.tpl")
file(COPY "${SOURCE_DIR}/examples/shop_page.pas" DESTINATION "${source}")
file(COPY "${SOURCE_DIR}/examples/runtime/QVRBase.pas" DESTINATION "${WORK_DIR}/runtime")
set(compiled "${WORK_DIR}/compiled")
set(configure ${CMAKE_COMMAND} -S "${source}" -B "${compiled}" "-DQVR_PREPROCESSOR=${QVR_BINARY}"
              "-DQVR_CHECK=${QVR_CHECK_BINARY}"
              "-DQVR_FPC_FLAGS=-Mdelphi -Fu${WORK_DIR}/runtime")
run(${configure} -DQVR_PROGRAM=shop_page.pas)
run(${CMAKE_COMMAND} --build "${compiled}")
file(READ "${SOURCE_DIR}/examples/shop_page.txt" page)
expect_page("${compiled}/shop_page" "${page}")
expect_only("${WORK_DIR}/runtime" QVRBase.pas)
file(WRITE "${source}/typo.tpl" "${QVR_TYPO_TEMPLATE}")
file(WRITE "${source}/typo_page.pas" "${QVR_TYPO_PROGRAM}")
run(${configure} -DQVR_PROGRAM=typo_page.pas)
expect_failure("${QVR_TYPO_MESSAGE}" ${CMAKE_COMMAND} --build "${compiled}")
