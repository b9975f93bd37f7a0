# Test helpers: one GoogleTest executable per test folder, its cases discovered by CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# The tests' own code is compiled at -O1 in the optimizing build types: the code under test (the
# library, the program) keeps the build type's flags, and a test file, mostly GoogleTest's
# expanded macros, compiles in about half the time it takes at -O2 or -O3. Debug builds (the
# sanitizer preset) keep their -O0.
set(KW_TEST_CODE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O1>")

# GoogleTest's header is much of of what compiling a test file costs: it is compiled once, as the
# precompiled header of one small target, and every test executable reuses that (KW_TEST_PCH,
# on by default; off compiles each test file from the plain header).
option(KW_TEST_PCH "Compile GoogleTest's header once for all tests" ON)
if(KW_TEST_PCH)
  add_library(kw_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/support/PrecompiledTestHeader.cpp")
  target_link_libraries(kw_test_pch PRIVATE GTest::gmock GTest::gtest)
  kw_target_defaults(kw_test_pch)
  target_compile_options(kw_test_pch PRIVATE ${KW_TEST_CODE_OPTIONS})
  target_precompile_headers(kw_test_pch PRIVATE <gtest/gtest.h>)
endif()

# kw_add_gtest(<name> SOURCES <files...> LIBS <targets...> [PROPERTIES <test properties...>])
# PROPERTIES are set on every discovered case (e.g. RESOURCE_LOCK for tests that share a desktop).
function(kw_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")  # tests/support and kin
  kw_target_defaults(${name})
  target_compile_options(${name} PRIVATE ${KW_TEST_CODE_OPTIONS})
  if(KW_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM kw_test_pch)
    # GCC 12 loses the system-header mark of the standard headers when they come from a
    # precompiled header, so its middle-end checks then report std::string's own inlined
    # copies (out of bounds, overflowing, overlapping: none of them real; the plain header
    # keeps them silent). Those four checks stay on for the library's and the program's code,
    # which is compiled without the precompiled header, and for any build with KW_TEST_PCH off.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${name} PRIVATE
        -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KW_TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}" ${ARG_PROPERTIES})
endfunction()
