# Windows programs: DLLs of the system loaded when the program first calls into them instead of
# at its start (delay loading), for DLLs that only rare paths need:
#   kw_delay_load(<target> <dll> <function>...)
# makes an import library of the functions with dlltool --output-delaylib and links it whole into
# the target ahead of its other libraries, so that those functions resolve through it (the helper
# that loads the DLL on the first call is mingw-w64's own __delayLoadHelper2). A function of that
# DLL the program calls but that is not named here is imported as usual, and the DLL is then
# loaded at the start again: name every function the program imports from it (the DLL then drops
# out of `objdump -p`'s import list, which the Windows tests check). Call it before the target's
# target_link_libraries. The target's property KW_DELAY_LOADED lists the DLLs.
function(kw_delay_load target dll)
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "kw_delay_load needs dlltool (CMAKE_DLLTOOL); it is mingw-w64's")
  endif()
  string(TOLOWER "${dll}" stem)
  string(REGEX REPLACE "\\.dll$" "" stem "${stem}")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/delay-load")
  set(def "${folder}/${stem}.def")
  set(lib "${folder}/lib${stem}_delay.a")
  string(JOIN "\n" exports ${ARGN})
  file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n" @ONLY)
  add_custom_command(
    OUTPUT "${lib}"
    COMMAND "${CMAKE_DLLTOOL}" --input-def "${def}" --output-delaylib "${lib}"
    DEPENDS "${def}"
    COMMENT "Making the delay-load import library of ${dll}"
    VERBATIM)
  add_custom_target(${target}_delay_${stem} DEPENDS "${lib}")
  add_dependencies(${target} ${target}_delay_${stem})
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  set_property(TARGET ${target} APPEND PROPERTY KW_DELAY_LOADED "${dll}")
endfunction()
