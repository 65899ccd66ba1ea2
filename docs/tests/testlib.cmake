# Shared by the scripts of this folder. CTest runs each as
#   cmake -DQVR_BINARY=... -DQVR_CHECK_BINARY=... -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=...
#         -P script.cmake

foreach(var QVR_BINARY QVR_CHECK_BINARY SOURCE_DIR BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()

function(fresh_dir dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
endfunction()

# Runs a command in WORKING_DIRECTORY (default WORK_DIR); the test fails with the command's
# output unless it exits with 0.
function(run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WORKING_DIRECTORY" "")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${WORK_DIR}")
  endif()
  execute_process(COMMAND ${arg_UNPARSED_ARGUMENTS} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " command "${arg_UNPARSED_ARGUMENTS}")
    message(FATAL_ERROR "${command}: exit ${rc}\n${out}${err}")
  endif()
endfunction()

# The example templates of the source tree.
function(example_templates out_var)
  file(GLOB templates "${SOURCE_DIR}/examples/*.tpl")
  if(NOT templates)
    message(FATAL_ERROR "no templates in ${SOURCE_DIR}/examples")
  endif()
  set(${out_var} ${templates} PARENT_SCOPE)
endfunction()

# Generates the units of the named templates of dir with the built generator, one run each:
# what every other way of running it must give.
function(generate_in dir)
  foreach(name IN LISTS ARGN)
    run("${QVR_BINARY}" "${name}" WORKING_DIRECTORY "${dir}")
  endforeach()
endfunction()

# Copies the templates into dir and generates their units there.
function(reference_units dir)
  file(COPY ${ARGN} DESTINATION "${dir}")
  set(names)
  foreach(template IN LISTS ARGN)
    get_filename_component(name "${template}" NAME)
    list(APPEND names "${name}")
  endforeach()
  generate_in("${dir}" ${names})
endfunction()

# Fails unless every unit under expected_dir has a byte-identical twin at the same relative path
# under actual_dir.
function(expect_same_units expected_dir actual_dir)
  file(GLOB_RECURSE units RELATIVE "${expected_dir}" "${expected_dir}/*.pas")
  if(NOT units)
    message(FATAL_ERROR "no units under ${expected_dir}")
  endif()
  foreach(unit IN LISTS units)
    if(NOT EXISTS "${actual_dir}/${unit}")
      message(FATAL_ERROR "missing ${actual_dir}/${unit}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${expected_dir}/${unit}"
                            "${actual_dir}/${unit}" RESULT_VARIABLE differ)
    if(differ)
      message(FATAL_ERROR "${actual_dir}/${unit} differs from ${expected_dir}/${unit}")
    endif()
  endforeach()
endfunction()

function(expect_files root)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${root}/${file}")
      message(FATAL_ERROR "missing ${root}/${file}")
    endif()
  endforeach()
endfunction()

# Runs a command that must fail with exit code 1 and print `expected` (a regular expression) on
# standard output or standard error.
function(expect_failure expected)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE ";" " " command "${ARGN}")
  if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "${expected}")
    message(FATAL_ERROR "${command}: exit ${rc}, expected a failure printing ${expected}\n"
                        "${out}${err}")
  endif()
endfunction()

# A template with one error for the checker, and the line the checker prints for it.
set(QVR_FAULTY_TEMPLATE "<COMPONENT><p>no class</p></COMPONENT>\n")
set(QVR_FAULTY_FINDING "faulty.tpl:1:2: error: COMPONENT tag has no CLASS")

# Runs a checker on templates in dir: it must exit with 0 and print nothing.
function(expect_clean_check checker dir)
  execute_process(COMMAND "${checker}" ${ARGN} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "${checker} in ${dir}: exit ${rc}\n${out}${err}")
  endif()
endfunction()
