# Read by ctest (the test include files that zel_test writes), not by the build.
#
# zel_add_suites(<executable> <emulator> <working dir> <filter> <timeout> <labels> [<property> <value>]...)
# Registers one test per GoogleTest suite of <executable> that <filter> selects, named after the
# suite and run as "--gtest_filter=<suite>.*". A test case is a process of its own no more: most
# of a short sanitized test's time went to starting the process (loading the libraries, the
# leak check at exit), and a suite shares that among its cases. A suite name that another binary
# already registered gets the binary's name after it ("GuiRibbon (ZelControlTests)").
function(zel_add_suites executable emulator workdir filter timeout labels)
  get_filename_component(binary "${executable}" NAME)
  if(NOT EXISTS "${executable}")
    add_test("${binary}_NOT_BUILT" "${executable}")
    return()
  endif()
  execute_process(COMMAND "${emulator}" "${executable}" --gtest_list_tests "--gtest_filter=${filter}"
                  WORKING_DIRECTORY "${workdir}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${executable} could not list its tests (${rc}):\n${listing}\n${errors}")
  endif()
  get_property(known GLOBAL PROPERTY zel_registered_suites)
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite line starts at the first column and ends in "." (a typed suite adds a comment).
    if(NOT line MATCHES "^([^ #][^ ]*)\\.( |$)")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(name "${suite}")
    list(FIND known "${name}" seen)
    if(NOT seen EQUAL -1)
      set(name "${suite} (${binary})")
    endif()
    list(APPEND known "${name}")
    add_test("${name}" "${emulator}" "${executable}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${workdir}" TIMEOUT "${timeout}"
                         LABELS "${labels}" ${ARGN})
  endforeach()
  set_property(GLOBAL PROPERTY zel_registered_suites "${known}")
endfunction()
