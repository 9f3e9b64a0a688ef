# What the shipped library is made of: its imports, its export, no debug information and no
# C++ runtime of its own (a check of the file, no Wine needed).
# Only the 32-bit build's library ships; the x64 route checks that one from its own build.
if(WIZSETUP_ARCH STREQUAL "x86")
  # The import libraries of the cross toolchain tell which texts of the file name system functions.
  list(GET CMAKE_FIND_ROOT_PATH 0 toolchain_root)
  set(check_library ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_library.py --system-libraries ${toolchain_root}/lib)
  add_test(NAME release_library COMMAND ${check_library} $<TARGET_FILE:wizsetup>)

  # The check itself refuses a library that imports a wide function Windows 95 lacks or a
  # library beyond the system's own, one that looks up a function that is not on its list, and
  # one without an import table.
  add_library(release_fixture_wide SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/WideImports.cpp)
  target_link_libraries(release_fixture_wide PRIVATE version)
  target_link_options(release_fixture_wide PRIVATE ${STATIC_RUNTIME} -s)
  add_library(release_fixture_bare SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/NoImports.cpp)
  target_link_options(release_fixture_bare PRIVATE -nostdlib -nostartfiles -Wl,-e,_FixtureEntry@12 -s)
  foreach(case "wide;release_fixture_wide;imports USER32.dll!GetWindowTextW, which is not on the list"
               "version;release_fixture_wide;imports VERSION.dll, beyond the system libraries"
               "lookup;release_fixture_wide;looks up kernel32.dll!GetLongPathNameA at run time, which is not on the list"
               "bare;release_fixture_bare;has no import table")
    list(GET case 0 name)
    list(GET case 1 target)
    list(GET case 2 expected)
    add_test(NAME release_library_refuses_${name} COMMAND ${check_library} $<TARGET_FILE:${target}>)
    # Passes only when the check says exactly this and fails.
    set_tests_properties(release_library_refuses_${name} PROPERTIES WILL_FAIL TRUE)
    add_test(NAME release_library_names_${name} COMMAND ${check_library} $<TARGET_FILE:${target}>)
    set_tests_properties(release_library_names_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endforeach()

  # Every PE file of the package imports only what every release exports.
  add_test(NAME release_package COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_library.py --package
           ${CMAKE_BINARY_DIR}/package)
  add_executable(release_fixture_newer ${CMAKE_CURRENT_LIST_DIR}/fixtures/NewerImports.cpp)
  target_link_options(release_fixture_newer PRIVATE ${STATIC_RUNTIME} -s)
  add_test(NAME release_package_refuses_newer COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_library.py
           --package $<TARGET_FILE:release_fixture_newer>)
  set_tests_properties(release_package_refuses_newer PROPERTIES
    PASS_REGULAR_EXPRESSION "imports KERNEL32.dll!AddVectoredExceptionHandler, which is not on the list")
  add_test(NAME release_package_fails_newer COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_library.py
           --package $<TARGET_FILE:release_fixture_newer>)
  set_tests_properties(release_package_fails_newer PROPERTIES WILL_FAIL TRUE)
endif()
