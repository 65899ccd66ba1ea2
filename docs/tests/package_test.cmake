# cpack builds a Debian package that lintian passes without an error or a warning; unpacked
# into a temporary root, it holds the programs, their man pages, the guide, the recipes and the
# run-time unit, and its changelog names its version; the generator there makes the same units
# as the built one, the checker there finds nothing in the examples, and the README's
# walk-through and the installed recipes work with the unpacked package alone.
include("${CMAKE_CURRENT_LIST_DIR}/testlib.cmake")

fresh_dir("${WORK_DIR}")
run(cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
file(GLOB debs "${WORK_DIR}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --field "${debs}" Package Version Depends
                OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: qvrpreprocessor")
  message(FATAL_ERROR "package fields (exit ${rc}):\n${fields}")
endif()

# Debian's own check of a package: not one error or warning (docs/package/lintian-overrides
# holds the overrides, each with its reason).
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian not found: install the package lintian")
endif()
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning "${debs}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian on ${debs} (exit ${rc}):\n${out}${err}")
endif()

outside_dir(outside)
run(dpkg-deb -x "${debs}" "${outside}/root")
expect_kit("${outside}/root/usr")

# The changelog's latest entry is the package's version.
execute_process(COMMAND gzip -dc "${outside}/root/usr/share/doc/qvrpreprocessor/changelog.gz"
                OUTPUT_VARIABLE changelog RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Version: ([^\n]+)")
  message(FATAL_ERROR "changelog.gz cannot be read (exit ${rc}), or no Version in\n${fields}")
endif()
set(version "${CMAKE_MATCH_1}")
if(NOT changelog MATCHES "^qvrpreprocessor \\(${version}\\) ")
  message(FATAL_ERROR "the changelog's latest entry is not version ${version}:\n${changelog}")
endif()
run_readme_walkthrough("${outside}/walkthrough" "${outside}/root/usr/bin")
run_installed_recipes("${outside}/recipes" "${outside}/root/usr")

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
