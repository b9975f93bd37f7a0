# Test helpers: one GoogleTest executable per test folder, its cases discovered by CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# kw_add_gtest(<name> SOURCES <files...> LIBS <targets...> [PROPERTIES <test properties...>])
# PROPERTIES are set on every discovered case (e.g. RESOURCE_LOCK for tests that share a desktop).
function(kw_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")  # tests/support and kin
  kw_target_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KW_TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}" ${ARG_PROPERTIES})
endfunction()
