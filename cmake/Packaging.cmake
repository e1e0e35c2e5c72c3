# What goes into the packages beside the program, and cpack's settings for
# the Debian package of the Linux program (its RPM is packaging/quillop.spec's,
# which installs the same); for Windows, the files the zip and the installer
# hold beside Quillop.exe. tools/package.sh makes them all.
set(QUILLOP_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# NEWS lists the releases, newest first, each under a heading such as
# "Quillop 1.0.0 (2026-12-22)". Its newest is the project's version; the
# Debian changelog, the RPM spec's %changelog and the AppStream metadata
# list every one of them, the changelogs' newest entries are signed on that
# day, and the manual page and quillop.spec name that version.
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS news_headings REGEX "^Quillop [0-9]")
set(news_releases)
foreach(heading IN LISTS news_headings)
  if(NOT heading MATCHES "^Quillop ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    message(FATAL_ERROR "NEWS: '${heading}' is not a release heading such as 'Quillop 1.0.0 (2026-12-22)'")
  endif()
  list(APPEND news_releases "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endforeach()
list(LENGTH news_releases count)
if(count EQUAL 0)
  message(FATAL_ERROR "NEWS names no release")
endif()
list(GET news_releases 0 newest)
separate_arguments(newest)
list(GET newest 0 QUILLOP_RELEASE_VERSION)
list(GET newest 1 QUILLOP_RELEASE_DATE)
if(NOT QUILLOP_RELEASE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS: the newest release is ${QUILLOP_RELEASE_VERSION}, the project's version "
                      "${PROJECT_VERSION}: give both the same version")
endif()

set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set(spec ${QUILLOP_PACKAGING_DIR}/quillop.spec)
file(READ ${spec} spec_text)
set(metainfo ${QUILLOP_PACKAGING_DIR}/${QUILLOP_APP_ID}.metainfo.xml.in)
set(manual ${QUILLOP_PACKAGING_DIR}/quillop.1)
file(READ ${changelog} changelog_text)
file(READ ${metainfo} metainfo_text)
file(READ ${manual} manual_text)
foreach(release IN LISTS news_releases)
  separate_arguments(release)
  list(GET release 0 version)
  list(GET release 1 date)
  string(REPLACE "." "\\." version_pattern "${version}")
  if(NOT changelog_text MATCHES "(^|\n)quillop \\(${version_pattern}\\) ")
    message(FATAL_ERROR "${changelog} has no entry for ${version}, which NEWS lists")
  endif()
  if(NOT spec_text MATCHES "\n\\* [A-Z][a-z][a-z] [^\n]* - ${version_pattern}-[0-9]+\n")
    message(FATAL_ERROR "${spec} has no %changelog entry for ${version}, which NEWS lists")
  endif()
  if(NOT metainfo_text MATCHES "<release version=\"${version_pattern}\" date=\"${date}\"")
    message(FATAL_ERROR "${metainfo} has no <release version=\"${version}\" date=\"${date}\">, which NEWS lists")
  endif()
endforeach()
if(NOT changelog_text MATCHES "^quillop \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog}: the newest entry is '${CMAKE_MATCH_1}', NEWS's ${PROJECT_VERSION}")
endif()
# The signature's day, as "22 Dec 2026".
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${QUILLOP_RELEASE_DATE}")
math(EXPR month_index "${CMAKE_MATCH_2} - 1")
set(day "${CMAKE_MATCH_3}")
set(year "${CMAKE_MATCH_1}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month_name)
if(NOT changelog_text MATCHES "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9][0-9] [A-Z][a-z][a-z] [0-9]+) "
   OR NOT CMAKE_MATCH_1 STREQUAL "${day} ${month_name} ${year}")
  message(FATAL_ERROR "${changelog}: the newest entry is signed on '${CMAKE_MATCH_1}', "
                      "NEWS's release day ${day} ${month_name} ${year}")
endif()
string(REGEX MATCH "\nVersion: +([^\n]+)\n" _ "${spec_text}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${spec}: Version is '${CMAKE_MATCH_1}', NEWS's ${PROJECT_VERSION}")
endif()
# Its newest entry, as "* Tue Dec 22 2026 NAME <ADDRESS> - 1.0.0-1".
string(REGEX MATCH "\n%changelog\n\\* ([A-Z][a-z][a-z]) ([A-Z][a-z][a-z] [0-9][0-9] [0-9]+) [^\n]* - ([^-\n]+)-" _
       "${spec_text}")
set(spec_weekday "${CMAKE_MATCH_1}")
if(NOT "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}" STREQUAL "${month_name} ${day} ${year} ${PROJECT_VERSION}"
   OR NOT changelog_text MATCHES "\n -- [^\n]*>  ${spec_weekday}, ")
  message(FATAL_ERROR "${spec}: the newest %changelog entry is not ${PROJECT_VERSION} of "
                      "${spec_weekday} ${month_name} ${day} ${year}, on the Debian changelog's weekday")
endif()
string(REGEX MATCH "^\\.TH [^ ]+ [^ ]+ ([^ ]+) \"Quillop ([^\"]+)\"" _ "${manual_text}")
if(NOT CMAKE_MATCH_1 STREQUAL QUILLOP_RELEASE_DATE OR NOT CMAKE_MATCH_2 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${manual}: its .TH line names '${CMAKE_MATCH_1}' and 'Quillop ${CMAKE_MATCH_2}', "
                      "NEWS's release ${QUILLOP_RELEASE_DATE} and Quillop ${PROJECT_VERSION}")
endif()

# The browser build is a static site, which tools/release.sh zips as it is.
if(QUILLOP_BACKEND STREQUAL "web")
  return()
endif()

# Every file that names the maker's address takes it from the one setting.
set(QUILLOP_SCREENSHOT_URL "" CACHE STRING
    "The screenshot the software centres show (AppStream; empty: docs/quillop-linux.png at the maker's address)")
if(NOT QUILLOP_SCREENSHOT_URL)
  string(REGEX REPLACE "/+$" "" QUILLOP_SCREENSHOT_URL "${QUILLOP_MAKER_URL}")
  string(APPEND QUILLOP_SCREENSHOT_URL "/docs/quillop-linux.png")
endif()
set(generated ${CMAKE_BINARY_DIR}/packaging)

set(CPACK_PACKAGE_NAME quillop)
set(CPACK_PACKAGE_VENDOR "The Quillop authors")
set(CPACK_PACKAGE_CONTACT "The Quillop authors <team@quillop.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two arithmetic puzzles, solved by trying every candidate")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILLOP_MAKER_URL}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The source release is `git archive` of the commit (tools/release.sh);
# cpack's own source package, if someone makes one, holds the checkout
# without git's folder and the build output. The patterns are regular
# expressions that cpack reads back from a file of its own: hence the
# doubled backslashes, and the checkout's path (which may itself lie under
# a build/ folder) escaped.
string(REGEX REPLACE "([][.+*?^$()|])" "\\\\\\\\\\1" source_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME quillop-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${source_pattern}/\\\\.git/" "^${source_pattern}/build/" "^${source_pattern}/dist/")

if(WIN32)
  # Windows readers want CRLF line breaks and a .txt name. Quillop.exe links
  # GCC's and mingw-w64's runtimes into itself: their licences go with it,
  # from the copyright files Debian installs with the cross compiler.
  set(QUILLOP_GCC_NOTICE_FILE /usr/share/doc/gcc-mingw-w64-base/copyright)
  set(QUILLOP_MINGW_NOTICE_FILE /usr/share/doc/mingw-w64-common/copyright)
  foreach(notice ${QUILLOP_GCC_NOTICE_FILE} ${QUILLOP_MINGW_NOTICE_FILE})
    if(NOT EXISTS ${notice})
      message(FATAL_ERROR "${notice} is missing: the runtime's licence must go with Quillop.exe "
                          "(tools/setup.sh windows installs the cross compiler's packages)")
    endif()
  endforeach()
  # Of GCC's file, the runtime libraries' part: which libraries, and the
  # Runtime Library Exception's full text.
  file(READ ${QUILLOP_GCC_NOTICE_FILE} gcc_copyright)
  set(first "The following runtime libraries are licensed")
  set(last "requirements of the license of GCC.")
  string(FIND "${gcc_copyright}" "${first}" from)
  string(FIND "${gcc_copyright}" "${last}" to)
  if(from LESS 0 OR to LESS from)
    message(FATAL_ERROR "${QUILLOP_GCC_NOTICE_FILE} no longer holds the runtime libraries' licence "
                        "between '${first}' and '${last}'")
  endif()
  string(LENGTH "${last}" last_length)
  math(EXPR length "${to} + ${last_length} - ${from}")
  string(SUBSTRING "${gcc_copyright}" ${from} ${length} QUILLOP_GCC_NOTICE)
  file(READ ${QUILLOP_MINGW_NOTICE_FILE} QUILLOP_MINGW_NOTICE)
  configure_file(${QUILLOP_PACKAGING_DIR}/windows/NOTICES.txt.in ${generated}/NOTICES.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${generated}/LICENSE.txt NEWLINE_STYLE CRLF)
  configure_file(${QUILLOP_PACKAGING_DIR}/windows/README.txt ${generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${generated}/LICENSE.txt ${generated}/NOTICES.txt ${generated}/README.txt DESTINATION .)
  # tools/package.sh makes the zip and the installer from one stripped and
  # (when a certificate is given) signed Quillop.exe; cpack has no part in it.
  return()
endif()

# The desktop's menu entry, the software centre's description, the icon
# in each size of the hicolor theme.
# In XML an address's '&' is written '&amp;'.
string(REPLACE "&" "&amp;" QUILLOP_MAKER_URL_XML "${QUILLOP_MAKER_URL}")
string(REPLACE "&" "&amp;" QUILLOP_SCREENSHOT_URL_XML "${QUILLOP_SCREENSHOT_URL}")
configure_file(${QUILLOP_PACKAGING_DIR}/${QUILLOP_APP_ID}.metainfo.xml.in ${generated}/${QUILLOP_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${QUILLOP_PACKAGING_DIR}/${QUILLOP_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${generated}/${QUILLOP_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${QUILLOP_PACKAGING_DIR}/quillop.svg DESTINATION share/icons/hicolor/scalable/apps)
set(icon_dirs)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${QUILLOP_PACKAGING_DIR}/icons/${size}/quillop.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
  list(APPEND icon_dirs /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian's policy: the manual page and the changelog compressed with
# gzip -9n (no name, no time stamp, so the package is reproducible), the
# licence as /usr/share/doc/PACKAGE/copyright. The RPM (packaging/quillop.spec)
# and a build by Debian's own tools (debian/rules, whose dh_installchangelogs
# and dh_installdocs put them there) install them not.
option(QUILLOP_INSTALL_DEBIAN_DOCS "Install Debian's changelog and copyright under share/doc/quillop" ON)
configure_file(${QUILLOP_PACKAGING_DIR}/quillop.1 ${generated}/quillop.1 COPYONLY)
configure_file(${changelog} ${generated}/changelog COPYONLY)
# debian/copyright names the default maker's address as the source.
file(READ ${PROJECT_SOURCE_DIR}/debian/copyright copyright_text)
string(REPLACE "\nSource: https://quillop.example/\n" "\nSource: ${QUILLOP_MAKER_URL}\n" copyright_text
       "${copyright_text}")
file(CONFIGURE OUTPUT ${generated}/copyright CONTENT "${copyright_text}" @ONLY)
add_custom_command(OUTPUT ${generated}/quillop.1.gz ${generated}/changelog.gz
  COMMAND gzip -9nkf quillop.1 changelog
  DEPENDS ${generated}/quillop.1 ${generated}/changelog
  WORKING_DIRECTORY ${generated}
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(quillop_documents ALL DEPENDS ${generated}/quillop.1.gz ${generated}/changelog.gz)
install(FILES ${generated}/quillop.1.gz DESTINATION share/man/man1)
if(QUILLOP_INSTALL_DEBIAN_DOCS)
  install(FILES ${generated}/changelog.gz ${generated}/copyright DESTINATION share/doc/quillop)
endif()
# Folders readable by all, whatever the umask of the one who packages.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The Debian package; the RPM is built from packaging/quillop.spec
# (tools/package.sh). It installs under /usr, cpack's default for it; set
# for all generators it would also put the source package's files under usr/.
set(CPACK_GENERATOR DEB)
set(description "Quillop opens one window that poses two arithmetic puzzles and solves each
of them by trying every candidate when its button is pressed: which
two-digit Fahrenheit temperatures have reversed digits that give the
Centigrade value, rounded to a whole degree, and which two pairs of
positive integers K and M satisfy 13K + 41M = 1000.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# cpack puts the summary above this, the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${description}")
# Dependencies from the libraries the binary links, as Debian's own tools find them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, xdg-utils")
# Qt's Wayland platform plugin: without it Qt falls back to X11 through
# Xwayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
