# Install step (run by cmake --install): copies the library's public headers under
# <prefix>/<include dir>: every header of kwlib/ outside its per-OS folders and the extra ones
# named, and every header of kwlib/ or platform/ that those include, followed to the end. Worked
# out when installing, so a header that gains an include needs no new configure.
# In: KW_HEADER_ROOT (the source tree), KW_HEADER_DESTINATION (relative to the prefix),
#     KW_HEADER_EXTRA (headers the library's declarations need that they only forward-declare).
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

file(GLOB_RECURSE roots RELATIVE "${KW_HEADER_ROOT}" "${KW_HEADER_ROOT}/kwlib/*.h")
list(FILTER roots EXCLUDE REGEX "/(posix|win32)/")
set(todo ${roots} ${KW_HEADER_EXTRA})
set(found "")
while(todo)
  list(POP_FRONT todo header)
  if(header IN_LIST found)
    continue()
  endif()
  if(NOT EXISTS "${KW_HEADER_ROOT}/${header}")
    message(FATAL_ERROR "A public header includes ${header}, which does not exist")
  endif()
  list(APPEND found "${header}")
  file(STRINGS "${KW_HEADER_ROOT}/${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"(kwlib|platform)/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND todo "${included}")
  endforeach()
endwhile()

list(SORT found)
foreach(header IN LISTS found)
  get_filename_component(folder "${header}" DIRECTORY)
  file(INSTALL "${KW_HEADER_ROOT}/${header}"
       DESTINATION "${CMAKE_INSTALL_PREFIX}/${KW_HEADER_DESTINATION}/${folder}")
endforeach()
cmake_policy(POP)
