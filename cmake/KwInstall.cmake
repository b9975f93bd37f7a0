# Installing the library (component kwlib): its public headers under include/, its static
# libraries under lib/, and the package configuration under lib/cmake/kwlib, so that
#   find_package(kwlib CONFIG REQUIRED)
#   target_link_libraries(my_app PRIVATE kw::kwlib)
# works against the installed tree. kw::kwlib brings the platform libraries it links
# (kw::platform_base, kw::platform_text, ...) with it.
include(CMakePackageConfigHelpers)

# The libraries this build has (a service without a back end for the target system is left out).
set(KW_INSTALLED_LIBRARIES "")
foreach(target kw_platform_base kw_platform_text kw_platform_files kw_platform_registry_text
               kw_platform_registry kw_platform_shell kw_platform kw_kwlib)
  if(TARGET ${target})
    list(APPEND KW_INSTALLED_LIBRARIES ${target})
  endif()
endforeach()
foreach(target IN LISTS KW_INSTALLED_LIBRARIES)
  string(REGEX REPLACE "^kw_" "" exported "${target}")
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${exported})
endforeach()

set(KW_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/kwlib")
install(TARGETS ${KW_INSTALLED_LIBRARIES}
  EXPORT kwlibTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT kwlib)
install(EXPORT kwlibTargets
  NAMESPACE kw::
  DESTINATION "${KW_CMAKE_PACKAGE_DIR}"
  COMPONENT kwlib)

configure_package_config_file(cmake/kwlibConfig.cmake.in
  "${PROJECT_BINARY_DIR}/kwlibConfig.cmake"
  INSTALL_DESTINATION "${KW_CMAKE_PACKAGE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/kwlibConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}"
  COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/kwlibConfig.cmake" "${PROJECT_BINARY_DIR}/kwlibConfigVersion.cmake"
  DESTINATION "${KW_CMAKE_PACKAGE_DIR}"
  COMPONENT kwlib)

# The headers: kwlib/ and what it includes of platform/ (cmake/KwInstallHeaders.cmake).
install(CODE "
  set(KW_HEADER_ROOT \"${PROJECT_SOURCE_DIR}\")
  set(KW_HEADER_DESTINATION \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(KW_HEADER_EXTRA platform/text/StringList.h)  # TStrings, TStringList for the list routines
  include(\"${PROJECT_SOURCE_DIR}/cmake/KwInstallHeaders.cmake\")"
  COMPONENT kwlib)
