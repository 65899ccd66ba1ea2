# cmake --install to a prefix gives the programs, their man pages, the guide, the recipes and
# the run-time unit; the installed generator makes the same units as the built one, several
# templates in one run, and the installed checker finds nothing in the examples; and the
# README's walk-through and the installed recipes work with the installed kit alone, outside
# the source tree.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

fresh_dir("${WORK_DIR}")
outside_dir(outside)
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${outside}/prefix")
expect_kit("${outside}/prefix")
run_readme_walkthrough("${outside}/walkthrough" "${outside}/prefix/bin")
run_installed_recipes("${outside}/recipes" "${outside}/prefix")

example_templates(templates)
reference_units("${WORK_DIR}/reference" ${templates})
file(COPY ${templates} DESTINATION "${WORK_DIR}/run")
set(names)
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  list(APPEND names "${name}")
endforeach()
run("${outside}/prefix/bin/QVRPreprocessor" ${names} WORKING_DIRECTORY "${WORK_DIR}/run")
expect_same_units("${WORK_DIR}/reference" "${WORK_DIR}/run")
expect_clean_check("${outside}/prefix/bin/QVRCheck" "${WORK_DIR}/run" ${names})
file(REMOVE_RECURSE "${outside}")
