# Install layout and the Debian package:
#   bin/zolvey                       the program
#   share/zolvey/                    the content (found from the program as ../share/zolvey)
#   share/applications, share/icons, share/metainfo   desktop integration
include(GNUInstallDirs)

install(TARGETS zolvey RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zolvey)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zolvey.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/zolvey-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zolvey.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/zolvey.metainfo.xml ${CMAKE_BINARY_DIR}/zolvey.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zolvey.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
# first sound system) and the software GL driver are loaded at run time and
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
