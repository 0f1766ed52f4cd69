# A stand-in for the WebView2 runtime that the Windows shell's tests load
# instead of Microsoft's WebView2Loader.dll (see README.md beside this file).
# Included from the top-level CMakeLists.txt in the Windows build only.
set(KP_FAKE_WEBVIEW2_DIR ${CMAKE_CURRENT_SOURCE_DIR}/host/tests/fake_webview2)
set(KP_FAKE_WEBVIEW2_OUT ${CMAKE_BINARY_DIR}/fake-webview2)

add_library(fake_webview2 SHARED
  ${KP_FAKE_WEBVIEW2_DIR}/call_log.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/control_ops.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/control_server.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/controller.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/deferral.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/environment.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/event_args.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/http_headers.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/loader_exports.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/settings.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/text.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/ui_thread.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/web_resource.cpp
  ${KP_FAKE_WEBVIEW2_DIR}/webview.cpp
  # Undecorated export names, as the real loader has them.
  ${KP_FAKE_WEBVIEW2_DIR}/WebView2Loader.def)
target_include_directories(fake_webview2 PRIVATE ${KP_FAKE_WEBVIEW2_DIR}
                           ${CMAKE_CURRENT_SOURCE_DIR}/host/shell/win32/webview2)
target_link_libraries(fake_webview2 PRIVATE nlohmann_json::nlohmann_json user32 ole32 shlwapi
                      ws2_32)
# The C and C++ runtimes linked in (the build's -static applies to every link),
# so the DLL loads beside any executable without MinGW DLLs.
target_link_options(fake_webview2 PRIVATE -static-libgcc -static-libstdc++)
set_target_properties(fake_webview2 PROPERTIES
  OUTPUT_NAME WebView2Loader
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${KP_FAKE_WEBVIEW2_OUT}
  LIBRARY_OUTPUT_DIRECTORY ${KP_FAKE_WEBVIEW2_OUT})

# A minimal host that drives the fake by itself, for the fake's own test.
add_executable(fake_webview2_smoke_host ${KP_FAKE_WEBVIEW2_DIR}/smoke_host.cpp)
target_include_directories(fake_webview2_smoke_host PRIVATE
                           ${CMAKE_CURRENT_SOURCE_DIR}/host/shell/win32/webview2)
target_link_options(fake_webview2_smoke_host PRIVATE -municode)
target_link_libraries(fake_webview2_smoke_host PRIVATE user32 ole32 shlwapi)
set_target_properties(fake_webview2_smoke_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KP_FAKE_WEBVIEW2_OUT})
add_dependencies(fake_webview2_smoke_host fake_webview2)

add_test(NAME fake_webview2_smoke
         COMMAND python3 ${KP_FAKE_WEBVIEW2_DIR}/test_fake_webview2.py)
set_tests_properties(fake_webview2_smoke PROPERTIES
  ENVIRONMENT "KP_WIN_BUILD=${CMAKE_BINARY_DIR}"
  TIMEOUT 240)

# The DLL carries the C and C++ runtimes and exports the loader's names undecorated.
add_test(NAME fake_webview2_exports
         COMMAND bash -c "set -e; dump=$(${CMAKE_OBJDUMP} -p \"$1\"); if grep -iE 'DLL Name: *(libstdc|libgcc|libwinpthread)' <<<\"$dump\"; then exit 1; fi; for name in CreateCoreWebView2Environment CreateCoreWebView2EnvironmentWithOptions GetAvailableCoreWebView2BrowserVersionString; do grep -qE \"\\] $name$\" <<<\"$dump\"; done"
                 check $<TARGET_FILE:fake_webview2>)
