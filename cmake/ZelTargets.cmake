# Helpers shared by the library and test folders.

# Batches of sources compiled as one translation unit.
# Most of a source's compile time here goes to reading Qt's (and GoogleTest's) headers, so a
# batch of sources that reads them once builds several times faster. The batch files include
# their sources by the path below the source root, never by an absolute one, so the compiler
# cache serves a checkout in another folder too (CMake's own unity build writes absolute paths).
# Batches are cut per folder, so a source added to one folder changes no batch of another. A
# source keeps a unit of its own only when its folder lists it with the source property
# ZEL_OWN_UNIT: one whose #pragma switches an instruction set or a warning for the rest of the
# unit. tests/house/file_local_names.py fails when a source with a #pragma is not listed, and
# when two sources of one library define the same file-local name, so that no batch depends
# on which neighbours it happens to hold. Sources with their own compile options are batched
# only with sources that have the same ones.
set(MEASURE_UNITY_BATCH 8 CACHE STRING "Sources per translation unit (1 compiles each alone)")

function(zel_unity target folder)
  if(NOT MEASURE_UNITY_BATCH GREATER 1)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(groups)
  set(own_units)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$" OR NOT src MATCHES "^${CMAKE_SOURCE_DIR}/${folder}/")
      continue()
    endif()
    get_source_file_property(own ${src} ZEL_OWN_UNIT)
    if(own)
      list(APPEND own_units ${src})
      continue()
    endif()
    get_source_file_property(options ${src} COMPILE_OPTIONS)
    get_source_file_property(definitions ${src} COMPILE_DEFINITIONS)
    if(NOT options)
      set(options "")
    endif()
    if(NOT definitions)
      set(definitions "")
    endif()
    get_filename_component(dir ${src} DIRECTORY)
    string(MD5 key "${dir}|${options}|${definitions}")
    if(NOT key IN_LIST groups)
      list(APPEND groups ${key})
      set(options_${key} "${options}")
      set(definitions_${key} "${definitions}")
      file(RELATIVE_PATH dir_${key} ${CMAKE_SOURCE_DIR} ${dir})
      string(REPLACE "/" "_" dir_${key} "${dir_${key}}")
    endif()
    list(APPEND members_${key} ${src})
  endforeach()

  # g++ takes a type of an anonymous namespace in an included file for one in a header, which
  # every unit but the first of a batch is here.
  set(unit_options "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(unit_options -Wno-subobject-linkage)
  endif()
  set(batched)
  set(batches)
  foreach(key ${groups})
    list(SORT members_${key})
    list(LENGTH members_${key} count)
    if(count LESS 2)
      continue()
    endif()
    list(GET members_${key} -1 last)
    set(content "")
    set(in_batch 0)
    foreach(src ${members_${key}})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      string(APPEND content "#include \"${rel}\"\n")
      list(APPEND batched ${src})
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL MEASURE_UNITY_BATCH OR src STREQUAL last)
        # Named after the folder, so that the batches of one folder keep their names when
        # another folder grows.
        set(name ${dir_${key}})
        if(NOT DEFINED count_${name})
          set(count_${name} 0)
        endif()
        math(EXPR count_${name} "${count_${name}} + 1")
        set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}/${name}_${count_${name}}.cpp)
        file(CONFIGURE OUTPUT ${batch}
             CONTENT "// Made by the build (zel_unity): these sources as one unit.\n${content}")
        set_source_files_properties(${batch} PROPERTIES SKIP_AUTOMOC ON
          COMPILE_OPTIONS "${options_${key}};${unit_options}"
          COMPILE_DEFINITIONS "${definitions_${key}}")
        list(APPEND batches ${batch})
        set(content "")
        set(in_batch 0)
      endif()
    endforeach()
  endforeach()
  if(batched)
    list(REMOVE_ITEM srcs ${batched})
    set_property(TARGET ${target} PROPERTY SOURCES ${srcs} ${batches})
  endif()
  # Read by the house test of the file-local names (tests/CMakeLists.txt).
  set_property(TARGET ${target} PROPERTY ZEL_OWN_UNITS ${own_units})
endfunction()

# _zel_unity_later(<target> <folder>): zel_unity once the calling folder's CMakeLists is read.
macro(_zel_unity_later target folder)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zel_unity [[${target}]] [[${folder}]])")
endmacro()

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
  _zel_unity_later(${target} ${folder})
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
# A unit or gui suite is one ctest test, a gl test case one of its own (see
# cmake/ZelSuiteTests.cmake). In the ThreadSanitizer tree (MEASURE_TSAN) only the binaries that
# hold a *Threads suite (found by their TEST/TEST_F/TEST_P lines when the build is configured)
# are made, of the sources that hold one and those that hold no test; only those suites are
# registered, and the target ThreadTests builds them all.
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
    # Only the sources that hold a *Threads suite, and those that hold no test at all (the
    # fixtures and helpers they may use), are compiled: the other suites do not run here.
    list(FILTER srcs EXCLUDE REGEX "\\.cpp$")
    set(threaded FALSE)
    foreach(src ${cpp})
      file(STRINGS ${src} hits REGEX "TEST(_F|_P)?\\([ \t]*[A-Za-z0-9_]*Threads[ \t]*,")
      file(STRINGS ${src} tests REGEX "^[ \t]*TEST(_F|_P)?\\(")
      if(hits)
        set(threaded TRUE)
      endif()
      if(hits OR NOT tests)
        list(APPEND srcs ${src})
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
  _zel_unity_later(${target} tests/${folder})

  # The suites are registered by their kind (cmake/ZelSuiteTests.cmake, run by ctest, which
  # lists the binary once); scripts/own-x-server runs every test: it names no session bus for
  # any, and starts an X server for each test of the gl suites, which draw on one.
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(threads_only OFF)
  if(MEASURE_TSAN)
    set(threads_only ON)
  endif()
  file(GENERATE OUTPUT "${suites_file}" CONTENT
       "include([[${CMAKE_SOURCE_DIR}/cmake/ZelSuiteTests.cmake]])
zel_add_suites([[$<TARGET_FILE:${target}>]] [[${CMAKE_SOURCE_DIR}/scripts/own-x-server]]
               [[${CMAKE_CURRENT_BINARY_DIR}]] ${threads_only})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${suites_file}")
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
