# What the shipped library is made of: its imports, its export, no debug information and no
# C++ runtime of its own (a check of the file, no Wine needed).
# Only the 32-bit build's library ships; the x64 route checks that one from its own build.
if(WIZSETUP_ARCH STREQUAL "x86")
  add_test(NAME release_library COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_library.py
           $<TARGET_FILE:wizsetup>)
endif()
