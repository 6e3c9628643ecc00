# Read by ctest (the test include files that zel_test writes), and run by the build after it
# links a test binary (tests/CMakeLists.txt) to list its tests then, beside the binary:
#   cmake -DZEL_LIST_EXECUTABLE=<executable> -DZEL_LIST_EMULATOR=<emulator>
#         -DZEL_LIST_WORKDIR=<working dir> -P ZelSuiteTests.cmake
# writes <executable>.tests. ctest reads that listing when it is newer than the binary, and
# lists the binary itself otherwise: a sanitized binary takes a second or two to list its
# tests, and ctest did that for every binary, one after the other, before the first test ran.
if(DEFINED ZEL_LIST_EXECUTABLE)
  file(REMOVE "${ZEL_LIST_EXECUTABLE}.tests")
  execute_process(COMMAND "${ZEL_LIST_EMULATOR}" "${ZEL_LIST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ZEL_LIST_WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
  if(rc EQUAL 0)
    file(WRITE "${ZEL_LIST_EXECUTABLE}.tests.part" "${listing}")
    file(RENAME "${ZEL_LIST_EXECUTABLE}.tests.part" "${ZEL_LIST_EXECUTABLE}.tests")
  else()
    # ctest lists it then, and reports what went wrong.
    message(STATUS "${ZEL_LIST_EXECUTABLE} could not list its tests now (${rc})")
  endif()
  return()
endif()

#
# zel_add_suites(<executable> <emulator> <working dir> <threads only>)
# Registers the GoogleTest suites of <executable>, listed once, by the kind their name gives:
#   Gui*       gui    on Qt's offscreen platform
#   Gl*        gl     on the X server that <emulator> (scripts/own-x-server) starts for each test
#   otherwise  unit
#   *Threads   unit-threads, gui-threads or gl-threads instead: the suite starts threads
# A unit or gui suite is one test, named after the suite and run as "--gtest_filter=<suite>.*":
# most of a short sanitized test's time went to starting its process (loading the libraries,
# the leak check at exit), and a suite shares that among its cases. A gl test case is a test of
# its own ("<suite>.<case>"), with a process and an X server of its own, as the sessions take
# each other's focus and windows. A name that another binary already registered gets the
# binary's name after it ("GuiRibbon (ZelControlTests)"). With <threads only> set, only the
# *Threads suites are registered (the ThreadSanitizer tree).
# What a test takes, roughly, in seconds of a sanitized run (ctest's COST): ctest starts the
# tests of the highest cost first. A fresh clone has no times of its own from an earlier run,
# and a long test that started last kept one core busy while the others stood idle. The first
# expression that matches a test's name gives its cost; a test no expression names costs what
# its kind does (the sessions of the program, then the other gl and gui tests, then the rest).
set(ZEL_TEST_COSTS
  "^PackageDeb$" 90
  "^Sequences/GuiCountDialogs$" 60
  "^ReportWorld$" 50
  "^GuiDesktopKeys$" 70
  "^GlE2ePictureKill\\." 80
  "^GlE2eQuitAfterOpen\\." 300
  "^GlE2eSession\\.TheMicroscopeIsBrowsed" 60
  "^GlE2eCalibration\\." 55
  "^GuiStartupSequence$" 35
  "^Paths/ImagingSimd$" 30
  "^GuiDocumentOpening$" 25
  "^GlStartupProgram\\." 20
  "^GuiImageViewCommandsProgram$" 20
  "^GlE2e" 25
  "^Gl" 8
  "^Gui" 5)
set(ZEL_TEST_DEFAULT_COST 1)

function(_zel_test_cost name result)
  set(costs ${ZEL_TEST_COSTS})
  list(LENGTH costs n)
  set(i 0)
  while(i LESS n)
    list(GET costs ${i} expression)
    math(EXPR j "${i} + 1")
    list(GET costs ${j} cost)
    if(name MATCHES "${expression}")
      set(${result} ${cost} PARENT_SCOPE)
      return()
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
  set(${result} ${ZEL_TEST_DEFAULT_COST} PARENT_SCOPE)
endfunction()

function(zel_add_suites executable emulator workdir threads_only)
  get_filename_component(binary "${executable}" NAME)
  if(NOT EXISTS "${executable}")
    add_test("${binary}_NOT_BUILT" "${executable}")
    return()
  endif()
  if(EXISTS "${executable}.tests" AND NOT "${executable}" IS_NEWER_THAN "${executable}.tests")
    file(READ "${executable}.tests" listing)
  else()
    execute_process(COMMAND "${emulator}" "${executable}" --gtest_list_tests
                    WORKING_DIRECTORY "${workdir}"
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${executable} could not list its tests (${rc}):\n${listing}\n${errors}")
    endif()
  endif()
  get_property(known GLOBAL PROPERTY zel_registered_suites)
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      # A suite: "<suite>." at the first column (a typed suite adds a comment).
      set(suite "${CMAKE_MATCH_1}")
      # The kind is the suite's own name; an instantiated suite comes as "<prefix>/<suite>".
      string(REGEX REPLACE "^[^/]*/" "" own "${suite}")
      set(kind unit)
      set(environment "")
      if(own MATCHES "^Gui")
        set(kind gui)
        set(environment ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      elseif(own MATCHES "^Gl")
        set(kind gl)
        set(environment ENVIRONMENT "QT_QPA_PLATFORM=xcb")
      endif()
      set(label ${kind})
      if(own MATCHES "Threads$")
        set(label ${kind}-threads)
      elseif(threads_only)
        set(suite "")
        continue()
      endif()
      if(kind STREQUAL "gl")
        continue()
      endif()
      set(name "${suite}")
      set(filter "${suite}.*")
      set(timeout 1200)
      set(disabled FALSE)
    elseif(suite AND kind STREQUAL "gl" AND line MATCHES "^  ([^ ]+)")
      # A case of a gl suite: "  <case>" (a parameterized one adds a comment).
      set(case "${CMAKE_MATCH_1}")
      set(filter "${suite}.${case}")
      set(disabled FALSE)
      if(case MATCHES "^DISABLED_(.*)")
        set(case "${CMAKE_MATCH_1}")
        set(disabled TRUE)
      endif()
      set(name "${suite}.${case}")
      set(timeout 300)
    else()
      continue()
    endif()
    list(FIND known "${name}" seen)
    if(NOT seen EQUAL -1)
      set(name "${name} (${binary})")
    endif()
    list(APPEND known "${name}")
    _zel_test_cost("${name}" cost)
    add_test("${name}" "${emulator}" "${executable}" "--gtest_filter=${filter}")
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${workdir}" TIMEOUT ${timeout}
                         LABELS ${label} DISABLED ${disabled} COST ${cost} ${environment})
  endforeach()
  set_property(GLOBAL PROPERTY zel_registered_suites "${known}")
endfunction()
