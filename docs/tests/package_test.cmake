# cpack builds a Debian package; unpacked into a temporary root, it holds the program, its man
# page, the guide and the run-time unit; the program there makes the same units as the built
# one, and the README's walk-through works with the unpacked package alone.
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
# The program links the C++ and GCC run-times in, so the C library is all it needs.
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: qvrpreprocessor" OR
   NOT fields MATCHES "Depends: libc6" OR fields MATCHES "libstdc|libgcc")
  message(FATAL_ERROR "package fields (exit ${rc}):\n${fields}")
endif()

outside_dir(outside)
run(dpkg-deb -x "${debs}" "${outside}/root")
expect_files("${outside}/root" usr/bin/QVRPreprocessor usr/share/man/man1/QVRPreprocessor.1
             usr/share/doc/qvrpreprocessor/template-language.md
             usr/share/qvrpreprocessor/runtime/QVRBase.pas)
run_readme_walkthrough("${outside}/walkthrough" "${outside}/root/usr/bin")

example_templates(templates)
reference_units("${WORK_DIR}/reference" ${templates})
file(COPY ${templates} DESTINATION "${WORK_DIR}/run")
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  run("${outside}/root/usr/bin/QVRPreprocessor" "${name}" WORKING_DIRECTORY "${WORK_DIR}/run")
endforeach()
expect_same_units("${WORK_DIR}/reference" "${WORK_DIR}/run")
file(REMOVE_RECURSE "${outside}")
