# Shared by the scripts of this folder. CTest runs each as
#   cmake -DQVR_BINARY=... -DSOURCE_DIR=... -DBUILD_DIR=... -DWORK_DIR=... -P script.cmake

cmake_minimum_required(VERSION 3.25)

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

# What an install puts under its prefix (a package under /usr).
function(expect_kit prefix)
  expect_files("${prefix}" bin/QVRPreprocessor bin/QVRCheck
               share/man/man1/QVRPreprocessor.1.gz share/man/man1/QVRCheck.1.gz
               share/doc/qvrpreprocessor/template-language.md
               share/doc/qvrpreprocessor/copyright share/doc/qvrpreprocessor/changelog.gz
               share/qvrpreprocessor/runtime/QVRBase.pas
               share/qvrpreprocessor/recipes/Makefile share/qvrpreprocessor/recipes/CMakeLists.txt)
endfunction()

# Fails unless dir holds exactly the files named: fpc wrote nothing beside a run-time unit.
function(expect_only dir)
  file(GLOB found RELATIVE "${dir}" "${dir}/*")
  list(SORT found)
  set(wanted ${ARGN})
  list(SORT wanted)
  if(NOT found STREQUAL wanted)
    message(FATAL_ERROR "${dir} holds ${found}, not only ${wanted}")
  endif()
endfunction()

function(expect_files root)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${root}/${file}")
      message(FATAL_ERROR "missing ${root}/${file}")
    endif()
  endforeach()
endfunction()

# A fresh directory under the system's temporary directory, outside the source and build trees.
function(outside_dir out_var)
  set(tmp "$ENV{TMPDIR}")
  if(NOT tmp)
    set(tmp /tmp)
  endif()
  execute_process(COMMAND mktemp -d "${tmp}/qvr-kit-XXXXXX" OUTPUT_VARIABLE dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "mktemp -d in ${tmp} failed")
  endif()
  set(${out_var} "${dir}" PARENT_SCOPE)
endfunction()

# The body of the first fenced block of text that opens with the line fence and holds holding.
function(fenced_block text fence holding out_var)
  set(rest "${text}")
  string(LENGTH "\n${fence}\n" skip)
  while(TRUE)
    string(FIND "${rest}" "\n${fence}\n" start)
    if(start EQUAL -1)
      message(FATAL_ERROR "README.md has no ${fence} block holding \"${holding}\"")
    endif()
    math(EXPR start "${start} + ${skip}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "\n```\n" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "README.md: a ${fence} block is never closed")
    endif()
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" 0 ${end} body)
    string(FIND "${body}" "${holding}" found)
    if(NOT found EQUAL -1)
      string(REPLACE "␣" " " body "${body}")
      set(${out_var} "${body}" PARENT_SCOPE)
      return()
    endif()
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endwhile()
endfunction()

# The README's own page as a new user follows it, with nothing but the installed kit: its
# template and program written into dir/hello, its commands run in dir with bin_dir first on
# the PATH, and the page they print compared with the one the README says they print.
function(run_readme_walkthrough dir bin_dir)
  file(READ "${SOURCE_DIR}/README.md" readme)
  fenced_block("${readme}" "```template hello.tpl" "" template)
  fenced_block("${readme}" "```delphi" "program hello_page;" program)
  fenced_block("${readme}" "```sh" "./hello_page" commands)
  if(NOT commands MATCHES "# prints ([^\n]*)")
    message(FATAL_ERROR "the README's commands do not say what the page prints")
  endif()
  set(page "${CMAKE_MATCH_1}")
  file(WRITE "${dir}/hello/hello.tpl" "${template}")
  file(WRITE "${dir}/hello/hello_page.pas" "${program}")
  file(WRITE "${dir}/walkthrough.sh" "${commands}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${bin_dir}:$ENV{PATH}"
                          bash -eu walkthrough.sh
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  # The page is the last line; fpc's lines come before it.
  string(LENGTH "${out}" length)
  string(LENGTH "\n${page}\n" tail)
  set(printed "")
  if(NOT length LESS tail)
    math(EXPR from "${length} - ${tail}")
    string(SUBSTRING "${out}" ${from} -1 printed)
  endif()
  if(NOT rc EQUAL 0 OR NOT printed STREQUAL "\n${page}\n")
    message(FATAL_ERROR "the README's walk-through in ${dir} (exit ${rc}) should end by "
                        "printing ${page}; it printed:\n${out}")
  endif()
endfunction()

# Runs a command that must fail and print `expected` (a regular expression) on standard output
# or standard error.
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

# A template with a typo in a code line, which fpc rejects, a program that uses its unit, and
# fpc's error as QVRCheck --fpc puts it at the template's line and column.
string(CONCAT QVR_TYPO_TEMPLATE "<COMPONENT CLASS=\"TTypo\" PROPERTIES=\"Title:string\">\n<h1>x</h1><%\n"
              "  Outputstream.write(Titel);\n%>\n</COMPONENT>\n")
set(QVR_TYPO_PROGRAM "program typo_page;\nuses QVR_WCtypo;\nbegin\nend.\n")
set(QVR_TYPO_MESSAGE "typo.tpl\\(3,22\\) Error: Identifier not found \"Titel\"")

function(require_fpc)
  find_program(FPC fpc)
  if(NOT FPC)
    message(FATAL_ERROR "fpc not found: install the package fp-compiler (Free Pascal 3.2)")
  endif()
endfunction()

# Runs a checker on templates in dir: it must exit with 0 and print nothing.
function(expect_clean_check checker dir)
  execute_process(COMMAND "${checker}" ${ARGN} WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "${checker} in ${dir}: exit ${rc}\n${out}${err}")
  endif()
endfunction()

# The example program compiled with the example templates in dir by the installed recipes, as
# a user does who has nothing but the installed kit under prefix: the Makefile and the CMake
# recipe copied from share/qvrpreprocessor/recipes, the programs found on the PATH, the program
# named relative to the project, the run-time unit used where it is installed (fpc writes
# nothing beside it), and the templates checked by default (a faulty one stops the build).
function(run_installed_recipes dir prefix)
  require_fpc()
  find_program(MAKE make)
  set(recipes "${prefix}/share/qvrpreprocessor/recipes")
  set(runtime "${prefix}/share/qvrpreprocessor/runtime")
  set(env ${CMAKE_COMMAND} -E env "PATH=${prefix}/bin:$ENV{PATH}")
  example_templates(templates)
  set(program "${SOURCE_DIR}/examples/shop_page.pas")
  file(READ "${SOURCE_DIR}/examples/shop_page.txt" page)

  file(COPY ${templates} "${program}" "${recipes}/Makefile" DESTINATION "${dir}/make")
  run(${env} "${MAKE}" compile PROGRAM=shop_page.pas "FPC_FLAGS=-Mdelphi -Fu${runtime}"
      WORKING_DIRECTORY "${dir}/make")
  expect_page("${dir}/make/shop_page" "${page}")
  file(WRITE "${dir}/make/faulty.tpl" "${QVR_FAULTY_TEMPLATE}")
  expect_failure("${QVR_FAULTY_FINDING}" ${env} "${MAKE}" -C "${dir}/make" units)

  file(COPY ${templates} "${program}" "${recipes}/CMakeLists.txt" DESTINATION "${dir}/cmake")
  run(${env} ${CMAKE_COMMAND} -S "${dir}/cmake" -B "${dir}/cmake/build"
      -DQVR_PROGRAM=shop_page.pas "-DQVR_FPC_FLAGS=-Mdelphi -Fu${runtime}")
  run(${env} ${CMAKE_COMMAND} --build "${dir}/cmake/build")
  expect_page("${dir}/cmake/build/shop_page" "${page}")
  file(WRITE "${dir}/cmake/faulty.tpl" "${QVR_FAULTY_TEMPLATE}")
  expect_failure("${QVR_FAULTY_FINDING}" ${env} ${CMAKE_COMMAND} --build "${dir}/cmake/build")

  expect_only("${runtime}" QVRBase.pas)
endfunction()

# Runs a compiled page program: it must print the page.
function(expect_page program page)
  execute_process(COMMAND "${program}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL page)
    message(FATAL_ERROR "${program} (exit ${rc}) printed\n${out}${err}\ninstead of\n${page}")
  endif()
endfunction()
