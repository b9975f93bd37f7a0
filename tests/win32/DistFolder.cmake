# Checks what a Windows user is given: the dist folder holds Quorvel.exe and help.html and nothing
# else, the zip beside it holds the same two files with the same bytes, help.html is the page the
# program ships, and Quorvel.exe is a window program (GUI subsystem, no console window) without
# debugging information whose import table leaves out the DLLs it loads on first use (it names
# each of them, for its first call).
#   cmake -DOBJDUMP=<objdump> -DDIST=<dist folder> -DZIP=<zip> -DHELP=<help.html> -DWORK=<folder>
#         "-DDELAY_LOADED=<dll>;..." -P DistFolder.cmake
cmake_minimum_required(VERSION 3.25)
set(wanted "Quorvel.exe;help.html")

file(GLOB present RELATIVE "${DIST}" "${DIST}/*")
list(SORT present)
if(NOT present STREQUAL wanted)
  message(FATAL_ERROR "${DIST} holds '${present}', not '${wanted}'")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${HELP}" "${DIST}/help.html"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${DIST}/help.html is not ${HELP}")
endif()

set(unpacked "${WORK}/dist-unpacked")
file(REMOVE_RECURSE "${unpacked}")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${ZIP}" WORKING_DIRECTORY "${unpacked}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
file(GLOB_RECURSE packed RELATIVE "${unpacked}" "${unpacked}/*")
list(SORT packed)
if(NOT packed STREQUAL wanted)
  message(FATAL_ERROR "${ZIP} holds '${packed}', not '${wanted}'")
endif()
foreach(name IN LISTS wanted)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${DIST}/${name}"
                          "${unpacked}/${name}" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name} in ${ZIP} differs from ${DIST}/${name}")
  endif()
endforeach()
file(REMOVE_RECURSE "${unpacked}")

execute_process(COMMAND "${OBJDUMP}" -h -p "${DIST}/Quorvel.exe" OUTPUT_VARIABLE dump
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the headers of ${DIST}/Quorvel.exe")
endif()
if(NOT dump MATCHES "Subsystem[ \t]+00000002")
  message(FATAL_ERROR "${DIST}/Quorvel.exe is not a window (GUI subsystem) program")
endif()
if(dump MATCHES "\\.debug_")
  message(FATAL_ERROR "${DIST}/Quorvel.exe carries debugging information")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imported "${dump}")
string(TOLOWER "${imported}" imported)
file(STRINGS "${DIST}/Quorvel.exe" named REGEX "^[A-Za-z0-9_.-]+\\.[dD][lL][lL]$")
string(TOLOWER "${named}" named)
foreach(dll IN LISTS DELAY_LOADED)
  string(TOLOWER "${dll}" dll)
  if("dll name: ${dll}" IN_LIST imported)
    message(FATAL_ERROR "Quorvel.exe loads ${dll} at its start: a function of it is imported "
                        "that kw_delay_load does not name")
  endif()
  if(NOT dll IN_LIST named)
    message(FATAL_ERROR "Quorvel.exe never calls into ${dll}: leave it out of kw_delay_load")
  endif()
endforeach()
file(SIZE "${DIST}/Quorvel.exe" size)
message(STATUS "Quorvel.exe: ${size} bytes")
