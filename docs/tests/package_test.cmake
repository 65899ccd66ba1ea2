# cpack builds a Debian package; unpacked into a temporary root, it holds the programs, their
# man pages, the guide and the run-time unit; the generator there makes the same units as the
# built one, the checker there finds nothing in the examples, and the README's walk-through
# works with the unpacked package alone.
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
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: qvrpreprocessor")
  message(FATAL_ERROR "package fields (exit ${rc}):\n${fields}")
endif()

outside_dir(outside)
run(dpkg-deb -x "${debs}" "${outside}/root")
expect_files("${outside}/root" usr/bin/QVRPreprocessor usr/bin/QVRCheck
             usr/share/man/man1/QVRPreprocessor.1 usr/share/man/man1/QVRCheck.1
             usr/share/doc/qvrpreprocessor/template-language.md
             usr/share/qvrpreprocessor/runtime/QVRBase.pas)
run_readme_walkthrough("${outside}/walkthrough" "${outside}/root/usr/bin")

# Depends names the C library exactly when the program needs it shared (it is linked
# statically, so it needs nothing), and never the C++ or GCC run-times, which are linked in.
execute_process(COMMAND objdump -p "${outside}/root/usr/bin/QVRPreprocessor"
                OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -p failed (exit ${rc})")
endif()
if(fields MATCHES "libstdc|libgcc" OR
   (headers MATCHES "NEEDED +libc\\.so" AND NOT fields MATCHES "Depends: libc6") OR
   (NOT headers MATCHES "NEEDED" AND fields MATCHES "Depends"))
  message(FATAL_ERROR "package fields do not match the libraries the program needs:\n"
                      "${fields}\n${headers}")
endif()

example_templates(templates)
reference_units("${WORK_DIR}/reference" ${templates})
file(COPY ${templates} DESTINATION "${WORK_DIR}/run")
set(names)
foreach(template IN LISTS templates)
  get_filename_component(name "${template}" NAME)
  list(APPEND names "${name}")
  run("${outside}/root/usr/bin/QVRPreprocessor" "${name}" WORKING_DIRECTORY "${WORK_DIR}/run")
endforeach()
expect_same_units("${WORK_DIR}/reference" "${WORK_DIR}/run")
expect_clean_check("${outside}/root/usr/bin/QVRCheck" "${WORK_DIR}/run" ${names})
file(REMOVE_RECURSE "${outside}")
