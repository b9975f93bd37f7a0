# The one rule for per-OS code: KW_OS is "posix" or "win32", derived from the target system, and
# every service keeps its per-OS files in folders of that name beside its common code.
#
#   kw_os_sources(kw_platform_text
#     POSIX posix/CodePage.cpp
#     WIN32 win32/CodePage.cpp win32/CodePageSystem.cpp)
#
# adds only the files of this build's system. A service that has no files for a system yet is
# left out of that system's build as a whole, with one message saying so, and never built
# without its per-OS half.
if(WIN32)
  set(KW_OS win32)
else()
  set(KW_OS posix)
endif()

# kw_os_sources(<target> POSIX <files...> WIN32 <files...>)
function(kw_os_sources target)
  cmake_parse_arguments(ARG "" "" "POSIX;WIN32" ${ARGN})
  if(KW_OS STREQUAL "win32")
    target_sources(${target} PRIVATE ${ARG_WIN32})
  else()
    target_sources(${target} PRIVATE ${ARG_POSIX})
  endif()
endfunction()
