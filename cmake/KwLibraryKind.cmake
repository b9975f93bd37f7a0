# The libraries are static, always: their sources name no export macros, and the program ships as
# one executable. A project of its own asking for shared libraries is told so and stops; a parent
# project that builds its own libraries shared gets ours static and position-independent, so that
# they link into its shared libraries.
if(BUILD_SHARED_LIBS)
  if(PROJECT_IS_TOP_LEVEL)
    message(FATAL_ERROR
      "kwlib builds static libraries only; BUILD_SHARED_LIBS=ON is not supported. "
      "Configure again without it (cmake -U BUILD_SHARED_LIBS, or -DBUILD_SHARED_LIBS=OFF).")
  endif()
  message(STATUS "kwlib: BUILD_SHARED_LIBS is on in the parent project; kwlib's libraries stay "
                 "static, built position-independent")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
