# Test step: installs the program (component quorvel) into an empty folder and checks the tree a
# desktop expects: the program, its help page, a desktop entry and AppStream metadata that their
# validators accept, and the icon in every size of the icon theme, each picture as large as its
# folder says; and kwreg beside the program, which runs from there.
#   cmake -DKW_BUILD_DIR=... -DKW_PREFIX=... -DKW_APP_ID=... -DKW_DESKTOP_FILE_VALIDATE=...
#         -DKW_APPSTREAMCLI=... -P InstalledProgramCheck.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/KwInstallComponent.cmake")

set(problems "")
foreach(file bin/quorvel bin/kwreg share/quorvel/help.html share/applications/${KW_APP_ID}.desktop
             share/metainfo/${KW_APP_ID}.metainfo.xml
             share/icons/hicolor/scalable/apps/${KW_APP_ID}.svg)
  if(NOT EXISTS "${KW_PREFIX}/${file}")
    list(APPEND problems "missing ${file}")
  endif()
endforeach()
if(EXISTS "${KW_PREFIX}/bin/kwreg")
  execute_process(COMMAND "${KW_PREFIX}/bin/kwreg" /? RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    list(APPEND problems "the installed bin/kwreg /? fails: ${failed}")
  endif()
endif()
if(EXISTS "${KW_PREFIX}/include" OR EXISTS "${KW_PREFIX}/lib")
  list(APPEND problems "the program's component installs the library too")
endif()

foreach(size 16 32 48 128 256)
  set(png "${KW_PREFIX}/share/icons/hicolor/${size}x${size}/apps/${KW_APP_ID}.png")
  if(NOT EXISTS "${png}")
    list(APPEND problems "missing the ${size} x ${size} icon")
    continue()
  endif()
  file(READ "${png}" signature LIMIT 8 HEX)
  file(READ "${png}" width OFFSET 16 LIMIT 4 HEX)  # IHDR: width, then height, big-endian
  file(READ "${png}" height OFFSET 20 LIMIT 4 HEX)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    list(APPEND problems "the ${size} x ${size} icon is not a ${size} x ${size} PNG")
  endif()
endforeach()

function(kw_validate tool what)
  if(NOT tool)
    list(APPEND problems "no validator for ${what} (scripts/install-deps test installs it)")
    set(problems "${problems}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND "${tool}" ${ARGN} "${KW_PREFIX}/${what}"
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    list(APPEND problems "${what} is not valid:\n${out}")
    set(problems "${problems}" PARENT_SCOPE)
  endif()
endfunction()
kw_validate("${KW_DESKTOP_FILE_VALIDATE}" share/applications/${KW_APP_ID}.desktop)
kw_validate("${KW_APPSTREAMCLI}" share/metainfo/${KW_APP_ID}.metainfo.xml validate --no-net)

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The installed program's tree:\n  ${text}")
endif()
