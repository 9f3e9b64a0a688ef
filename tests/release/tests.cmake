# What the shipped library is made of: its imports, its export, no debug information and no
# C++ runtime of its own (a check of the file, no Wine needed).
add_test(NAME release_library COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_library.py
         $<TARGET_FILE:wizsetup>)
