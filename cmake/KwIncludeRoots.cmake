# The include roots the targets publish. Headers are named from the top of the tree
# ("kwlib/Kwhash.h", "platform/ui/Forms.h"), but the top of the tree also holds tests/ and app/,
# which no user of the library may reach. So the build tree gets roots of its own that hold links
# to the folders each target's users need, and nothing else:
#   KW_LIBRARY_INCLUDES  kwlib/ and platform/ (the library targets; the installed tree: include/)
#   KW_APP_INCLUDE_ROOT  app/ (the program's own code, for its tests and benchmarks)
# Test, fuzz and benchmark programs add the top of the tree privately for their own helpers.

# kw_link_include_root(<root> <folder>...): <root>/<folder> links to the source tree's <folder>.
function(kw_link_include_root root)
  file(MAKE_DIRECTORY "${root}")
  foreach(folder IN LISTS ARGN)
    set(target "${PROJECT_SOURCE_DIR}/${folder}")
    set(link "${root}/${folder}")
    if(IS_SYMLINK "${link}")
      file(READ_SYMLINK "${link}" current)
      if(current STREQUAL target)
        continue()
      endif()
      file(REMOVE "${link}")
    endif()
    file(CREATE_LINK "${target}" "${link}" RESULT failed SYMBOLIC)
    if(failed)
      message(FATAL_ERROR "Cannot make the include root link ${link} -> ${target}: ${failed}")
    endif()
  endforeach()
endfunction()

set(KW_INCLUDE_ROOT "${PROJECT_BINARY_DIR}/include-roots/kwlib")
kw_link_include_root("${KW_INCLUDE_ROOT}" kwlib platform)
set(KW_LIBRARY_INCLUDES
  "$<BUILD_INTERFACE:${KW_INCLUDE_ROOT}>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")

set(KW_APP_INCLUDE_ROOT "${PROJECT_BINARY_DIR}/include-roots/app")
kw_link_include_root("${KW_APP_INCLUDE_ROOT}" app)
