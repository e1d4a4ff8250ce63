# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it. The program finds its data in share/sinkwell
# beside the bin/ folder it was started from, so any prefix works.
include(GNUInstallDirs)

install(TARGETS sinkwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/sink.script resources/control.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/sinkwell)
install(FILES packaging/sinkwell.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Not CMAKE_INSTALL_LIBDIR: the user manager looks in lib/systemd/user under
# /usr and /usr/local, never in a multiarch folder.
install(FILES packaging/sinkwell.service DESTINATION lib/systemd/user)
# The display hack for xscreensaver: its description for the settings
# dialog, and the program itself among the hacks, where xscreensaver looks
# first (a link to the one in bin/, which finds its data from there).
install(FILES packaging/sinkwell.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/hack)
file(CREATE_LINK ../../bin/sinkwell ${CMAKE_BINARY_DIR}/hack/sinkwell SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/hack/sinkwell DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Debian keeps its manual pages compressed, without a time stamp in the gzip header.
add_custom_command(OUTPUT sinkwell.1.gz
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/sinkwell.1 > sinkwell.1.gz
  DEPENDS docs/sinkwell.1 VERBATIM)
add_custom_target(manual ALL DEPENDS sinkwell.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/sinkwell.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME sinkwell)
set(CPACK_PACKAGE_VENDOR "Sinkwell developers")
set(CPACK_PACKAGE_CONTACT "Sinkwell developers <sinkwell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver whose picture sinks away in columns")
set(CPACK_PACKAGE_DESCRIPTION "Sinkwell covers the screen with the picture that was on it and lets it
sink away column by column, in the style of the 16-bit desktops. It can ask for
a password before it ends, and starts on idle through xss-lock or xautolock.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# The libraries come from what the binary links (dpkg-shlibdeps); those it
# loads only when first needed (FreeType, fontconfig, libpng, xkbcommon,
# libXRes: see platform/backend/loaded_library.h) and the dialog font, found
# through fontconfig at run time, are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libfreetype6, libfontconfig1, libpng16-16, libxkbcommon0, libxres1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xautolock)
# The user unit runs xss-lock; xautolock is the other idle watcher.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xss-lock)
include(CPack)
