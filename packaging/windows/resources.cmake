# The Windows executable's icon (drawn from the SVG at build time) and its
# version resource.
find_program(KP_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KP_WIN_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(KP_ICO ${CMAKE_BINARY_DIR}/packaging/kestrelpad.ico)
set(KP_ICO_PNGS)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_BINARY_DIR}/packaging/icon-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${KP_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
            ${KP_WIN_PACKAGING}/../com.kestrelpad.app.svg
    DEPENDS ${KP_WIN_PACKAGING}/../com.kestrelpad.app.svg
    COMMENT "Drawing the ${size}px Windows icon")
  list(APPEND KP_ICO_PNGS ${png})
endforeach()
add_custom_command(
  OUTPUT ${KP_ICO}
  COMMAND Python3::Interpreter ${KP_WIN_PACKAGING}/make_ico.py ${KP_ICO} ${KP_ICO_PNGS}
  DEPENDS ${KP_WIN_PACKAGING}/make_ico.py ${KP_ICO_PNGS}
  COMMENT "Writing kestrelpad.ico")
add_custom_target(kp_windows_icon DEPENDS ${KP_ICO})

string(REPLACE "." "," KP_VERSION_COMMAS "${PROJECT_VERSION},0")
set(KP_RC ${CMAKE_BINARY_DIR}/packaging/kestrelpad.rc)
configure_file(${KP_WIN_PACKAGING}/kestrelpad.rc.in ${KP_RC} @ONLY)
set_source_files_properties(${KP_RC} PROPERTIES OBJECT_DEPENDS ${KP_ICO})
