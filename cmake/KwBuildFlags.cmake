# Warning and sanitizer settings, kept on interface targets that every kw target links privately
# (never in global flags, so a project that adds this one as a subdirectory keeps its own). They
# are build-tree settings only: an installed library carries none of them to its users.

add_library(kw_warnings INTERFACE)
target_compile_options(kw_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations
  $<$<BOOL:${KW_WERROR}>:-Werror>)
# GCC 12 at -O2 and above reports overlapping copies in std::string concatenations that have
# none (GCC bug 105329, mended in GCC 13); only a warning there, never an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kw_warnings INTERFACE -Wno-error=restrict)
endif()

add_library(kw_sanitize INTERFACE)
if(KW_SANITIZE)
  target_compile_options(kw_sanitize INTERFACE
    -fsanitize=${KW_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kw_sanitize INTERFACE -fsanitize=${KW_SANITIZE})
  # Tests that hold the process at its limits leave room for what the sanitizers' run time needs.
  target_compile_definitions(kw_sanitize INTERFACE KW_SANITIZED=1)
endif()

# Coverage instrumentation for libFuzzer on every kw target, so the fuzzers see inside the
# libraries and not only in the fuzz targets themselves (clang only).
if(KW_BUILD_FUZZ)
  target_compile_options(kw_sanitize INTERFACE -fsanitize=fuzzer-no-link)
endif()

# kw_target_defaults(<target>): the project's warnings and sanitizers for one target.
function(kw_target_defaults target)
  target_link_libraries(${target} PRIVATE
    $<BUILD_INTERFACE:kw_warnings> $<BUILD_INTERFACE:kw_sanitize>)
endfunction()
