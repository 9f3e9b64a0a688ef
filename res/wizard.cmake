# Bitmap 129, the wizard frame's side picture: 121 x 262 pixels, 24 bits per pixel.
set(wizard_side_bmp ${CMAKE_CURRENT_BINARY_DIR}/res/wizard_side.bmp)
add_custom_command(
  OUTPUT ${wizard_side_bmp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/res
  COMMAND convert -size 121x262 "gradient:#3a5fd8-#06103a"
          -fill none -stroke white -strokewidth 3 -draw "roundrectangle 32,70 88,178 28,30"
          -draw "line 60,72 60,112" -draw "line 34,112 86,112"
          -fill white -stroke none -draw "roundrectangle 56,82 64,100 4,4"
          -type TrueColor BMP3:${wizard_side_bmp}
  COMMENT "Drawing the wizard's side picture"
  VERBATIM)
list(APPEND SETUP_RESOURCE_FILES ${wizard_side_bmp})
