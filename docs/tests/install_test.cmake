# cmake --install to a prefix gives the programs, their man pages and the guide; the installed
# generator makes the same units as the built one, several templates in one run, and the
# installed checker finds nothing in the examples.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

fresh_dir("${WORK_DIR}")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
expect_files("${WORK_DIR}/prefix" bin/QVRPreprocessor bin/QVRCheck
             share/man/man1/QVRPreprocessor.1 share/man/man1/QVRCheck.1
             share/doc/qvrpreprocessor/template-language.md)

example_templates(templates)
reference_units("${WORK_DIR}/reference" ${templates})
file(COPY ${templates} DESTINATION "${WORK_DIR}/run")
set(names)
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  list(APPEND names "${name}")
endforeach()
run("${WORK_DIR}/prefix/bin/QVRPreprocessor" ${names} WORKING_DIRECTORY "${WORK_DIR}/run")
expect_same_units("${WORK_DIR}/reference" "${WORK_DIR}/run")
expect_clean_check("${WORK_DIR}/prefix/bin/QVRCheck" "${WORK_DIR}/run" ${names})
