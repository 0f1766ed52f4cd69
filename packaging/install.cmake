# What `cmake --install` puts in place: the executable, its desktop entry, its
# icon (SVG plus PNG sizes drawn from it at build time) and its AppStream
# metainfo, all under the application id that the window carries as its
# program name (com.kestrelpad.app).
include(GNUInstallDirs)

set(KP_APP_ID com.kestrelpad.app)
set(KP_PACKAGING ${CMAKE_CURRENT_LIST_DIR})

find_program(KP_RSVG_CONVERT rsvg-convert REQUIRED)
set(KP_ICON_SIZES 16 24 32 48 64 128 256 512)
set(KP_ICON_PNGS)
foreach(size ${KP_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${KP_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${KP_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KP_PACKAGING}/${KP_APP_ID}.svg
    DEPENDS ${KP_PACKAGING}/${KP_APP_ID}.svg
    COMMENT "Drawing the ${size}px icon")
  list(APPEND KP_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kp_icons ALL DEPENDS ${KP_ICON_PNGS})

configure_file(${KP_PACKAGING}/${KP_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${KP_APP_ID}.metainfo.xml @ONLY)

install(TARGETS kestrelpad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KP_PACKAGING}/${KP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KP_PACKAGING}/${KP_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KP_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The installed tree, checked as a desktop would read it.
add_test(NAME installed_tree
         COMMAND bash ${KP_PACKAGING}/check_install.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
