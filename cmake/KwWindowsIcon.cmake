# The program's Windows icon, made at build time from its one drawing:
#   kw_windows_icon(<output.ico> DRAWING <drawing.svg> SIZES <pixels...>)
# renders the drawing at each size with rsvg-convert and packs the renderings into one .ico with
# icotool: sizes up to 48 as bitmaps (every Windows reads those), larger ones as PNG, which
# Windows reads since Vista and which keeps a 256-pixel image near 10 KB instead of 260 KB. The
# .ico is the output of a custom command: name it in a target's sources, or in OBJECT_DEPENDS of
# the resource script that includes it.
function(kw_windows_icon output)
  cmake_parse_arguments(ARG "" "DRAWING" "SIZES" ${ARGN})
  if(NOT ARG_DRAWING OR NOT ARG_SIZES)
    message(FATAL_ERROR "kw_windows_icon(<output> DRAWING <svg> SIZES <pixels...>)")
  endif()
  find_program(KW_RSVG_CONVERT rsvg-convert)
  find_program(KW_ICOTOOL icotool)
  if(NOT KW_RSVG_CONVERT OR NOT KW_ICOTOOL)
    message(FATAL_ERROR "the Windows icon is made with rsvg-convert and icotool (Debian packages "
                        "librsvg2-bin, icoutils: scripts/install-deps windows)")
  endif()
  cmake_path(GET output PARENT_PATH folder)
  cmake_path(GET output STEM stem)
  set(render_commands "")
  set(entries "")
  foreach(size IN LISTS ARG_SIZES)
    set(png "${folder}/${stem}-${size}.png")
    list(APPEND render_commands
      COMMAND "${KW_RSVG_CONVERT}" --width ${size} --height ${size} --output "${png}"
              "${ARG_DRAWING}")
    if(size GREATER 48)
      list(APPEND entries "--raw=${png}")
    else()
      list(APPEND entries "${png}")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    ${render_commands}
    COMMAND "${KW_ICOTOOL}" --create --output "${output}" ${entries}
    DEPENDS "${ARG_DRAWING}"
    COMMENT "Making the Windows icon ${stem}.ico"
    VERBATIM)
endfunction()
