# The Windows installer, kestrelpad-setup-<version>.exe, built by makensis (a
# Debian package) from installer.nsi around the cross-built kestrelpad.exe.
find_program(KP_MAKENSIS makensis REQUIRED)
set(KP_INSTALLER ${CMAKE_BINARY_DIR}/kestrelpad-setup-${PROJECT_VERSION}.exe)

# Microsoft's WebView2Loader.dll (from the NuGet package Microsoft.Web.WebView2,
# build/native/x64/) is not redistributed in this repository. Given with the
# root certificate its signature chains to, it is checked and placed beside
# kestrelpad.exe and into the installer.
set(KP_WEBVIEW2_LOADER "" CACHE FILEPATH "Microsoft's signed WebView2Loader.dll (x64)")
set(KP_WEBVIEW2_ROOT_CA "" CACHE FILEPATH "The root certificate (PEM) its signature chains to")
set(KP_LOADER_ARGS "")
set(KP_LOADER_DEPENDS "")
if(KP_WEBVIEW2_LOADER)
  if(NOT KP_WEBVIEW2_ROOT_CA)
    message(FATAL_ERROR "KP_WEBVIEW2_LOADER needs KP_WEBVIEW2_ROOT_CA to check its signature")
  endif()
  find_program(KP_OSSLSIGNCODE osslsigncode REQUIRED)
  set(KP_LOADER_COPY ${CMAKE_BINARY_DIR}/WebView2Loader.dll)
  add_custom_command(
    OUTPUT ${KP_LOADER_COPY}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/verify_loader.sh ${KP_WEBVIEW2_LOADER}
            ${KP_WEBVIEW2_ROOT_CA} ${KP_LOADER_COPY}
    DEPENDS ${KP_WEBVIEW2_LOADER} ${KP_WEBVIEW2_ROOT_CA} ${CMAKE_CURRENT_LIST_DIR}/verify_loader.sh
    COMMENT "Checking the signature of WebView2Loader.dll")
  set(KP_LOADER_ARGS -DLOADER=${KP_LOADER_COPY})
  set(KP_LOADER_DEPENDS ${KP_LOADER_COPY})
endif()

add_custom_command(
  OUTPUT ${KP_INSTALLER}
  COMMAND ${KP_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
          -DEXE=$<TARGET_FILE:kestrelpad> -DICON=${KP_ICO} -DOUTFILE=${KP_INSTALLER}
          ${KP_LOADER_ARGS} ${CMAKE_CURRENT_LIST_DIR}/installer.nsi
  DEPENDS kestrelpad ${CMAKE_CURRENT_LIST_DIR}/installer.nsi ${KP_ICO} ${KP_LOADER_DEPENDS}
  COMMENT "Building the installer kestrelpad-setup-${PROJECT_VERSION}.exe")
add_custom_target(kp_installer ALL DEPENDS ${KP_INSTALLER})

# Under Wine: a silent install puts every file and registry entry in place, the
# uninstaller removes them and keeps the user's data (or deletes it when told).
add_test(NAME windows_installer
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_installer.sh ${KP_INSTALLER})
# The loader's signature check, with signatures made for the test.
add_test(NAME webview2_loader_signature_check
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_verify_loader.sh $<TARGET_FILE:fake_webview2>)
