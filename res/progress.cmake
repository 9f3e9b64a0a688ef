# Icon 128 and clip 131 of the progress window, written by scripts at build time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(progress_res_dir ${CMAKE_CURRENT_BINARY_DIR}/res)
add_custom_command(
  OUTPUT ${progress_res_dir}/progress_icon.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${progress_res_dir}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_icon.py ${progress_res_dir}/progress_icon.ico
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_icon.py
  VERBATIM)
add_custom_command(
  OUTPUT ${progress_res_dir}/progress_clip.avi
  COMMAND ${CMAKE_COMMAND} -E make_directory ${progress_res_dir}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_clip.py ${progress_res_dir}/progress_clip.avi
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_clip.py
  VERBATIM)
list(APPEND SETUP_RESOURCE_FILES ${progress_res_dir}/progress_icon.ico ${progress_res_dir}/progress_clip.avi)
