# The Windows installer, kestrelpad-setup-<version>.exe, built by makensis (a
# Debian package) from installer.nsi around the cross-built kestrelpad.exe.
find_program(KP_MAKENSIS makensis REQUIRED)
set(KP_INSTALLER ${CMAKE_BINARY_DIR}/kestrelpad-setup-${PROJECT_VERSION}.exe)
add_custom_command(
  OUTPUT ${KP_INSTALLER}
  COMMAND ${KP_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
          -DEXE=$<TARGET_FILE:kestrelpad> -DICON=${KP_ICO} -DOUTFILE=${KP_INSTALLER}
          ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
  DEPENDS kestrelpad ${CMAKE_CURRENT_LIST_DIR}/installer.nsi ${KP_ICO}
  COMMENT "Building the installer kestrelpad-setup-${PROJECT_VERSION}.exe")
add_custom_target(kp_installer ALL DEPENDS ${KP_INSTALLER})

# Under Wine: a silent install puts every file and registry entry in place, the
# uninstaller removes them and keeps the user's data (or deletes it when told).
add_test(NAME windows_installer
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_installer.sh ${KP_INSTALLER})
