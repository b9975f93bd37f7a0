# The Debian package of the program (make package, or cpack in the build folder): quorvel with
# its help page, desktop entry, icons and AppStream metadata, installed under /usr. The library's
# headers and static libraries (component kwlib) are not part of it. Its shared-library
# dependencies are worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "KW")
set(CPACK_PACKAGE_CONTACT "KW <kw@quorvel.kr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adds a web search provider to Internet Explorer's list")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvel shows one small window with five buttons, one for each of Google, Naver, Daum,\n"
  "Yahoo and Bing. A click writes that provider's search-scope entry into the current\n"
  "user's registry store and the window shows whether the entry was written.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};quorvel;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvel_0.9.1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KW_HOME_PAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A font with Hangul: without one every Korean caption is a row of boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
include(CPack)
