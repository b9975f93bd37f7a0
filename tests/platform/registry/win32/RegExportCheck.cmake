# Test step: the system's own "reg export" reads back what RegistryExport.WritesTheValuesRegExportReads
# wrote through TRegistry: the file (UTF-16LE) is read through iconv and compared key by key and
# line by line, in any order of the values (Windows lists them as created, Wine by name).
# In: WINE, the program that runs Windows programs; KEY, the key below HKEY_CURRENT_USER; FILE,
# the file to export to (a path of the build host); CODE_PAGE, the ANSI code page the values were
# written in (1252 adds the Latin-1 text).
set(root "HKEY_CURRENT_USER\\${KEY}")
execute_process(COMMAND ${WINE} reg export "${root}" "Z:${FILE}" /y
  OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "reg export ${root} failed: ${failed} ${errors}")
endif()
file(READ "${FILE}" mark LIMIT 2 HEX)
if(NOT mark STREQUAL "fffe")
  message(FATAL_ERROR "${FILE} does not begin with the UTF-16LE byte-order mark (${mark})")
endif()
execute_process(COMMAND iconv -f UTF-16LE -t UTF-8 "${FILE}"
  OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "iconv cannot read ${FILE} as UTF-16LE")
endif()
string(SUBSTRING "${text}" 3 -1 text)  # the mark, 3 bytes in UTF-8
string(REPLACE "\r" "" text "${text}")
message(STATUS "${text}")

# Every line as "[key] line", sorted.
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(key "")
set(seen "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[(.*)\\]$")
    set(key "${CMAKE_MATCH_1}")
    list(APPEND seen "[${key}]")
  elseif(NOT line STREQUAL "")
    list(APPEND seen "[${key}] ${line}")
  endif()
endforeach()
list(SORT seen)

set(korean "${root}\\검색")
set(expected
  "[] Windows Registry Editor Version 5.00"
  "[${root}]"
  "[${korean}]"
  "[${korean}] @=\"기본\""
  "[${korean}] \"표시이름\"=\"다음 검색\""
  "[${korean}] \"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,00,ac,00,00"
  "[${korean}] \"Count\"=dword:0000000c"
  "[${korean}] \"Negative\"=dword:ffffffff"
  "[${korean}] \"Big\"=hex(b):01,00,00,00,00,00,00,80"
  "[${korean}] \"Blob\"=hex:00,ff,10"
  "[${korean}] \"Multi\"=hex(7):61,00,00,00,00,ac,00,00,00,00"
  "[${korean}] \"Nothing\"=hex(0):")
if(CODE_PAGE STREQUAL "1252")
  list(APPEND expected "[${root}] \"Latin\"=\"café\"")
endif()
list(SORT expected)
if(NOT seen STREQUAL expected)
  string(REPLACE ";" "\n  " seen "${seen}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "reg export read\n  ${seen}\nand not\n  ${expected}")
endif()
