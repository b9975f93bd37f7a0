# Test step: lnkinfo reads the shortcut the system's link object wrote
# (ShellLinkSystem.WritesTheShortcutLnkinfoReads): its path and description, read with the Korean
# code page for the ANSI path; the show state and the hot key, which lnkinfo misreports, from the
# header's bytes.
# In: FILE, the shortcut.
execute_process(COMMAND lnkinfo -c windows-949 "${FILE}"
  OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "lnkinfo cannot read ${FILE}: ${failed} ${errors}")
endif()
message(STATUS "${report}")
foreach(line IN ITEMS "Local path[ \t]+: C:\\\\문서\\\\가 나\\.txt\n" "Description[ \t]+: 문서 가\n")
  if(NOT report MATCHES "${line}")
    message(FATAL_ERROR "lnkinfo does not report the line \"${line}\"")
  endif()
endforeach()
file(READ "${FILE}" header LIMIT 8 OFFSET 60 HEX)
if(NOT header STREQUAL "0100000045060000")  # show state 1 (normal), hot key 0x0645 (CTRL+ALT+E)
  message(FATAL_ERROR "the show state and hot key bytes are ${header}")
endif()
