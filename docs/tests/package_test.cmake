# cpack builds a Debian package; unpacked into a temporary root, it holds the programs, their
# man pages and the guide; the generator there makes the same units as the built one, and the
# checker there finds nothing in the examples.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

fresh_dir("${WORK_DIR}")
run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
file(GLOB debs "${WORK_DIR}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --field "${debs}" Package Depends
                OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: qvrpreprocessor" OR
   NOT fields MATCHES "Depends:.*libc6")
  message(FATAL_ERROR "package fields (exit ${rc}):\n${fields}")
endif()

run(dpkg-deb -x "${debs}" "${WORK_DIR}/root")
expect_files("${WORK_DIR}/root" usr/bin/QVRPreprocessor usr/bin/QVRCheck
             usr/share/man/man1/QVRPreprocessor.1 usr/share/man/man1/QVRCheck.1
             usr/share/doc/qvrpreprocessor/template-language.md)

example_templates(templates)
reference_units("${WORK_DIR}/reference" ${templates})
file(COPY ${templates} DESTINATION "${WORK_DIR}/run")
set(names)
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  list(APPEND names "${name}")
  run("${WORK_DIR}/root/usr/bin/QVRPreprocessor" "${name}" WORKING_DIRECTORY "${WORK_DIR}/run")
endforeach()
expect_same_units("${WORK_DIR}/reference" "${WORK_DIR}/run")
expect_clean_check("${WORK_DIR}/root/usr/bin/QVRCheck" "${WORK_DIR}/run" ${names})
