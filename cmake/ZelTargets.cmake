# Helpers shared by the library and test folders.

# zel_library(<target> <folder> [extra sources...])
# A shared library made of every source below <folder>. A folder without sources is an error,
# so a library that went missing fails the build instead of linking empty.
function(zel_library target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    message(FATAL_ERROR "zel_library(${target}): no sources below ${folder}/")
  endif()
  add_library(${target} SHARED ${srcs} ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # The packages hold the program folder as the build lays it out (cmake/Packaging.cmake).
  install(TARGETS ${target} LIBRARY DESTINATION opt/measure COMPONENT program)
endfunction()

# zel_test(<target> <folder under tests/> LIBS <libs...>)
# One GoogleTest binary per library, made of the sources in tests/<folder>/ (none is an error).
# Every binary links ZelTestApplication (tests/fakes/): a test that needs Qt's application
# calls zel::fakes::TestApplication().
#
# Labels, by the test suite's name:
#   Gui*       gui    run on Qt's offscreen platform
#   Gl*        gl     need the X server of xvfb-run
#   otherwise  unit
#   *Threads   unit-threads, gui-threads or gl-threads instead: the suite starts threads
#              (ctest's label regular expressions "unit", "gui", "gl" still find them, and
#              "threads" finds them all). scripts/test runs these suites a second time, built
#              with ThreadSanitizer (the tsan preset). A suite joins that run by its name
#              alone ("ManagerThreads", "GuiDirect2dThreads"); nothing is listed anywhere.
# In the ThreadSanitizer tree (MEASURE_TSAN) only the binaries that hold a *Threads suite
# (found by their TEST/TEST_F/TEST_P lines when the build is configured) are made, only
# those suites are registered, and the target ThreadTests builds them all.
function(zel_test target folder)
  cmake_parse_arguments(ZT "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    message(FATAL_ERROR "zel_test(${target}): no test sources in tests/${folder}/")
  endif()
  if(MEASURE_TSAN)
    set(threaded FALSE)
    foreach(src ${cpp})
      file(STRINGS ${src} hits REGEX "TEST(_F|_P)?\\([ \t]*[A-Za-z0-9_]*Threads[ \t]*,")
      if(hits)
        set(threaded TRUE)
        break()
      endif()
    endforeach()
    if(NOT threaded)
      return()
    endif()
  endif()
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # Linked whole: its leak suppressions and its start-up hook for the GL driver
  # (tests/fakes/TestApplication.cpp) are in every binary, also one that never calls it.
  target_link_libraries(${target} PRIVATE ${ZT_LIBS} "$<LINK_LIBRARY:WHOLE_ARCHIVE,ZelTestApplication>"
                        GTest::gmock GTest::gtest_main)
  if(NOT MEASURE_TSAN)
    # Each test case runs as a process of its own, and a position-independent test binary
    # spent a quarter of its start relocating itself (over a million relocations under the
    # sanitizers): linked at a fixed address, it has nothing left to relocate. ThreadSanitizer
    # keeps the position-independent form it maps its shadow memory around.
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "$ORIGIN/../bin"
    INSTALL_RPATH "$ORIGIN/../bin"
    # Each gl test on an X server of its own (the others run as they are): tests that run at
    # once under one server take each other's focus and cover each other's windows.
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/own-x-server)
  if(TARGET ThreadTests)
    add_dependencies(ThreadTests ${target})
  endif()

  # Each suite is registered once: by its kind, and apart from the others when it starts threads.
  # scripts/own-x-server runs every test: it names no session bus for any, and starts an X
  # server for each test of the gl suites, which draw on one.
  set(gui_env ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set(gl_env ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  foreach(kind unit gui gl)
    if(kind STREQUAL "unit")
      set(plain "-Gui*:Gl*:*Threads.*")
      set(threads "*Threads.*-Gui*:Gl*")
    elseif(kind STREQUAL "gui")
      set(plain "Gui*-*Threads.*")
      set(threads "Gui*Threads.*")
    else()
      set(plain "Gl*-*Threads.*")
      set(threads "Gl*Threads.*")
    endif()
    if(NOT MEASURE_TSAN)
      gtest_discover_tests(${target}
        TEST_FILTER "${plain}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${kind} TIMEOUT 300 ${${kind}_env})
    endif()
    gtest_discover_tests(${target}
      TEST_FILTER "${threads}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${kind}-threads TIMEOUT 300 ${${kind}_env})
  endforeach()
endfunction()

# zel_use_qt(<target> [PUBLIC|PRIVATE] <components...>)
# Links the named Qt 6 components and runs moc on the target's sources.
function(zel_use_qt target scope)
  set(libs)
  foreach(c ${ARGN})
    list(APPEND libs Qt6::${c})
  endforeach()
  target_link_libraries(${target} ${scope} ${libs})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()


# zel_bench(<target> <source> LIBS <libs...>)
# A Google Benchmark program in the calling folder. Where OpenCV was found (bench/CMakeLists.txt)
# it is linked too and MEASURE_BENCH_OPENCV is 1, so the program times OpenCV's equivalents on
# the same buffers.
function(zel_bench target source)
  cmake_parse_arguments(ZB "" "" "LIBS" ${ARGN})
  add_executable(${target} ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ZB_LIBS} benchmark::benchmark)
  if(OpenCV_FOUND)
    target_compile_definitions(${target} PRIVATE MEASURE_BENCH_OPENCV=1)
    target_include_directories(${target} SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE ${OpenCV_LIBS})
  endif()
endfunction()
