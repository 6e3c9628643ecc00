# Helpers shared by the library and test folders.

# zel_library(<target> <folder> [extra sources...])
# A shared library made of every source below <folder>.
function(zel_library target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A library whose sources have not arrived yet still links for its dependents.
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} SHARED ${srcs} ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zel_test(<target> <folder under tests/> LIBS <libs...>)
# One GoogleTest binary per library. Test suites whose names start with "Gui" are
# labelled gui and run on Qt's offscreen platform; suites starting with "Gl" are
# labelled gl and need the X server of xvfb-run; every other suite is labelled unit.
function(zel_test target folder)
  cmake_parse_arguments(ZT "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ZT_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "$ORIGIN/../bin"
    INSTALL_RPATH "$ORIGIN/../bin")
  gtest_discover_tests(${target}
    TEST_FILTER "-Gui*:Gl*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS unit TIMEOUT 300)
  gtest_discover_tests(${target}
    TEST_FILTER "Gui*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS gui TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${target}
    TEST_FILTER "Gl*"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS gl TIMEOUT 300)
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
