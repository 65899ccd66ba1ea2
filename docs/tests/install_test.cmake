# cmake --install to a prefix gives the programs, their man pages, the guide and the run-time
# unit; the installed generator makes the same units as the built one, several templates in one
# run, and the installed checker finds nothing in the examples; and the README's walk-through
# works with the installed kit alone, outside the source tree.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

fresh_dir("${WORK_DIR}")
outside_dir(outside)
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${outside}/prefix")
expect_files("${outside}/prefix" bin/QVRPreprocessor bin/QVRCheck
             share/man/man1/QVRPreprocessor.1 share/man/man1/QVRCheck.1
             share/doc/qvrpreprocessor/template-language.md
             share/qvrpreprocessor/runtime/QVRBase.pas)
run_readme_walkthrough("${outside}/walkthrough" "${outside}/prefix/bin")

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
