# Test step: installs one component of a build into an empty folder.
#   cmake -DKW_BUILD_DIR=<build> -DKW_PREFIX=<folder> -DKW_COMPONENT=<name> -P KwInstallComponent.cmake
file(REMOVE_RECURSE "${KW_PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${KW_BUILD_DIR}" --prefix "${KW_PREFIX}"
          --component "${KW_COMPONENT}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install of ${KW_COMPONENT} failed: ${failed}")
endif()
