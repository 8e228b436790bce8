# Install layout and the Debian package:
#   bin/zolvey                       the program (games/zolvey in the Debian
#                                    package, Debian's place for games)
#   share/zolvey/                    the content (found from the program as ../share/zolvey)
#   share/applications, share/icons, share/metainfo   desktop integration
#   share/man/man6, share/doc/zolvey the manual page, copyright and changelog
include(GNUInstallDirs)

set(ZOLVEY_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "where the program is installed, under the prefix")
install(TARGETS zolvey RUNTIME DESTINATION ${ZOLVEY_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zolvey)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zolvey.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/zolvey-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zolvey.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/com.zolvey.Zolvey.metainfo.xml
               ${CMAKE_BINARY_DIR}/com.zolvey.Zolvey.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/com.zolvey.Zolvey.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Compressed as Debian wants them (gzip -9n: no name or time stamp inside).
foreach(doc zolvey.6 changelog)
  file(READ ${CMAKE_SOURCE_DIR}/packaging/${doc} text)
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/${doc} "${text}")
  execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/${doc} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/zolvey.6 ${CMAKE_SOURCE_DIR}/packaging/changelog)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zolvey.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zolvey)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zolvey)
set(CPACK_PACKAGE_VENDOR "Zolvey")
set(CPACK_PACKAGE_CONTACT "Zolvey developers <developers@zolvey.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual one-finger game on a road of springy physical blocks")
set(CPACK_PACKAGE_DESCRIPTION "A runner crosses a road of springy physical blocks; push the block\nwhere it will land at the right moment and the road throws it higher.\nA second mode has a bouncing character to steer through designed levels.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the shared libraries the program links; the font,
# libcurl (opened by the first network request), SDL2_mixer (opened by the
# first sound system) and GL are loaded at run time and named here: SDL opens
# the EGL loader (libegl1) for windows and offscreen pictures, the GLX one
# (libgl1) where EGL cannot start, and Mesa's drivers draw (software where
# there is no GPU).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libcurl4, libsdl2-mixer-2.0-0, libegl1, libegl-mesa0, libgl1, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
