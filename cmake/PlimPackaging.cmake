# Debian package of the installed program: `cpack -G DEB` in the build directory.
set(CPACK_PACKAGE_NAME plimnotes)
set(CPACK_PACKAGE_VENDOR "Plim Notes developers")
set(CPACK_PACKAGE_CONTACT "Plim Notes developers <plimnotes@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sticky notes on your desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Plim Notes keeps small notes floating on the desktop, each a borderless window with a\n"
    "coloured title bar over a rich-text editor, listed in notebooks in a note list docked at a\n"
    "screen edge. Notes can carry alarms, passwords and picture backgrounds, and can be printed\n"
    "and sent by e-mail.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked Qt libraries come from dpkg-shlibdeps; the SVG plug-in Qt loads at run time for
# the icons and libjpeg for JPEG note backgrounds are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, libjpeg62-turbo")

include(CPack)
