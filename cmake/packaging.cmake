# SPDX-License-Identifier: MIT
# Installing Zelmar (cmake --install) and its Debian package (cpack -G DEB, see
# scripts/package.sh). The desktop entry, metainfo, MIME type and icons are installed by
# resources/desktop/.

install(TARGETS zelmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program links only the system's libraries: no run-time search path of its own, which
# Debian's rules forbid and which would let a folder beside the program supply libraries.
set_target_properties(zelmar PROPERTIES INSTALL_RPATH "")

set(CPACK_PACKAGE_NAME "zelmar")
set(CPACK_PACKAGE_VENDOR "Zelmar maintainers")
set(CPACK_PACKAGE_CONTACT "${ZELMAR_MAINTAINER}")
if(ZELMAR_HOME_PAGE_URL)
    set(CPACK_PACKAGE_HOMEPAGE_URL "${ZELMAR_HOME_PAGE_URL}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for TASM and TLINK for students of x86 assembly")
# Lines of at most 80 columns, as Debian's rules ask of a package's description.
set(CPACK_PACKAGE_DESCRIPTION
    "Zelmar is a small Russian-language desktop front end for students of x86
assembly. Sources are written in up to twelve tabbed editor pages; the current
page is assembled with TASM and linked with TLINK, and the result is started
directly or under a debugger. The tools themselves are not included; DOS tools
run in DOSBox, Windows tools through Wine.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt libraries the program links are found by dpkg-shlibdeps (package dpkg-dev). What it
# cannot see is named here: the SVG plugins that draw the menu and button pictures and the about
# banner, Qt's Russian translations for the message box and dialog buttons, and a fixed-pitch
# font for the editor. The platform plugins (xcb, offscreen) come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, fonts-dejavu-core")
# The student's TASM, TLINK and the programs they build are DOS programs, run in DOSBox.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosbox")

include(CPack)
