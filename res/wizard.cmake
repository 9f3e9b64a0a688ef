# Bitmap 129, the wizard frame's side picture: 121 x 262 pixels, 24 bits per pixel.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(wizard_side_bmp ${CMAKE_CURRENT_BINARY_DIR}/res/wizard_side.bmp)
add_custom_command(
  OUTPUT ${wizard_side_bmp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/res
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_side.py ${wizard_side_bmp}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_side.py
  COMMENT "Drawing the wizard's side picture"
  VERBATIM)
list(APPEND SETUP_RESOURCE_FILES ${wizard_side_bmp})
