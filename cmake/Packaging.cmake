# What goes into the packages beside the program, and cpack's settings for
# them: a Debian package of the Linux program, a zip of the Windows one.
# tools/package.sh makes both, and the Windows installer (wixl) beside them.
set(QUILLOP_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# A release names its version in several files; each must say this one.
function(quillop_check_release_version file regex)
  file(READ "${file}" text)
  if(NOT text MATCHES "${regex}" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} names version '${CMAKE_MATCH_1}', the project ${PROJECT_VERSION}: "
                        "give its newest entry the project's version")
  endif()
endfunction()
quillop_check_release_version(${QUILLOP_PACKAGING_DIR}/debian/changelog "^quillop \\(([^)]+)\\)")
quillop_check_release_version(${QUILLOP_PACKAGING_DIR}/${QUILLOP_APP_ID}.metainfo.xml "<release version=\"([^\"]+)\"")
quillop_check_release_version(${QUILLOP_PACKAGING_DIR}/quillop.1 "^\\.TH [^\n]* \"Quillop ([^\"]+)\"")

set(CPACK_PACKAGE_NAME quillop)
set(CPACK_PACKAGE_VENDOR "The Quillop authors")
set(CPACK_PACKAGE_CONTACT "The Quillop authors <team@quillop.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two arithmetic puzzles, solved by trying every candidate")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILLOP_MAKER_URL}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Windows readers want CRLF line breaks and a .txt name.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt NEWLINE_STYLE CRLF)
  configure_file(${QUILLOP_PACKAGING_DIR}/windows/README.txt ${CMAKE_BINARY_DIR}/packaging/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Quillop-${PROJECT_VERSION}-win32")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  # The desktop's menu entry, the software centre's description, the icon
  # in each size of the hicolor theme.
  install(FILES ${QUILLOP_PACKAGING_DIR}/${QUILLOP_APP_ID}.desktop DESTINATION share/applications)
  install(FILES ${QUILLOP_PACKAGING_DIR}/${QUILLOP_APP_ID}.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${QUILLOP_PACKAGING_DIR}/quillop.svg DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${QUILLOP_PACKAGING_DIR}/icons/${size}/quillop.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # Debian's policy: the manual page and the changelog compressed with
  # gzip -9n (no name, no time stamp, so the package is reproducible), the
  # licence as /usr/share/doc/PACKAGE/copyright.
  set(doc ${CMAKE_BINARY_DIR}/packaging)
  configure_file(${QUILLOP_PACKAGING_DIR}/quillop.1 ${doc}/quillop.1 COPYONLY)
  configure_file(${QUILLOP_PACKAGING_DIR}/debian/changelog ${doc}/changelog COPYONLY)
  add_custom_command(OUTPUT ${doc}/quillop.1.gz ${doc}/changelog.gz
    COMMAND gzip -9nkf quillop.1 changelog
    DEPENDS ${doc}/quillop.1 ${doc}/changelog
    WORKING_DIRECTORY ${doc}
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
  add_custom_target(quillop_documents ALL DEPENDS ${doc}/quillop.1.gz ${doc}/changelog.gz)
  install(FILES ${doc}/quillop.1.gz DESTINATION share/man/man1)
  install(FILES ${doc}/changelog.gz ${QUILLOP_PACKAGING_DIR}/debian/copyright DESTINATION share/doc/quillop)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # cpack puts the summary above this, the extended description.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillop opens one window that poses two arithmetic puzzles and solves each
of them by trying every candidate when its button is pressed: which
two-digit Fahrenheit temperatures have reversed digits that give the
Centigrade value, rounded to a whole degree, and which two pairs of
positive integers K and M satisfy 13K + 41M = 1000.")
  # Dependencies from the libraries the binary links, as Debian's own tools find them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, xdg-utils")
  # Qt's Wayland platform plugin: without it Qt falls back to X11 through
  # Xwayland on a Wayland desktop.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
endif()
include(CPack)
