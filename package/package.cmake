# The sample package: its small programs, then the layout of <build>/package (the
# source folder) and <build>/launchdir (the launcher's folder with the driver).
set(PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PACKAGE_BIN ${CMAKE_BINARY_DIR}/package-bin)
find_program(PACKAGE_PYTHON python3 REQUIRED)

# The uninstaller's readers of its log and texts, on byte buffers: a program that feeds
# them any bytes links the same code.
add_library(package_removelog STATIC ${PACKAGE_DIR}/src/RemoveLog.cpp)
target_include_directories(package_removelog PUBLIC ${PACKAGE_DIR}/src)
target_compile_options(package_removelog PRIVATE ${PRODUCT_COMPILE_OPTIONS})

add_executable(package_setup16 WIN32 ${PACKAGE_DIR}/src/Setup16.cpp)
add_library(package_setup32 SHARED ${PACKAGE_DIR}/src/Setup32.cpp ${PACKAGE_DIR}/src/Setup32${ARCH_DEF_SUFFIX}.def)
add_executable(package_remove00 WIN32 ${PACKAGE_DIR}/src/Remove00.cpp ${PACKAGE_DIR}/src/RunningPrograms.cpp
               ${PACKAGE_DIR}/src/Remove00.rc)
target_link_libraries(package_remove00 PRIVATE package_removelog)
# The tray program: the system's own libraries and the C runtime, nothing of the framework.
add_executable(package_ptrtray WIN32 ${PACKAGE_DIR}/src/PtrTray.cpp)
target_compile_options(package_ptrtray PRIVATE ${PRODUCT_COMPILE_OPTIONS})
target_link_libraries(package_ptrtray PRIVATE shell32 user32 kernel32)
target_link_options(package_ptrtray PRIVATE ${STATIC_RUNTIME} -Wl,--gc-sections -s)
set_target_properties(package_ptrtray PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PACKAGE_BIN})
# The shipped programs run on every release the product supports: built as the library is,
# without exceptions and without the standard library's containers, so that no thread
# library that needs a later Windows comes with the C++ runtime.
foreach(target package_setup16 package_setup32 package_remove00)
  target_compile_options(${target} PRIVATE ${PRODUCT_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE ${STATIC_RUNTIME} -Wl,--gc-sections -s)
  target_link_libraries(${target} PRIVATE framework)  # path text by character, strings
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PACKAGE_BIN} ARCHIVE_OUTPUT_DIRECTORY ${PACKAGE_BIN})
endforeach()
target_link_options(package_setup32 PRIVATE -Wl,--kill-at)

file(GLOB PACKAGE_TEXTS CONFIGURE_DEPENDS ${PACKAGE_DIR}/text/*)
set(PACKAGE_STAMP ${CMAKE_BINARY_DIR}/package-bin/layout.stamp)
add_custom_command(
  OUTPUT ${PACKAGE_STAMP}
  COMMAND ${PACKAGE_PYTHON} ${PACKAGE_DIR}/make_package.py
          --source ${PACKAGE_DIR}
          --package ${CMAKE_BINARY_DIR}/package
          --launchdir ${CMAKE_BINARY_DIR}/launchdir
          --binary $<TARGET_FILE:package_setup16>=SETUP16.EXE
          --binary $<TARGET_FILE:package_setup32>=SETUP32.DLL
          --binary $<TARGET_FILE:package_remove00>=remove00.exe
          --binary $<TARGET_FILE:package_ptrtray>=ptrtray.exe
          --stamp ${PACKAGE_STAMP}
  DEPENDS ${PACKAGE_DIR}/make_package.py ${PACKAGE_DIR}/setupm.ini ${PACKAGE_TEXTS}
          package_setup16 package_setup32 package_remove00 package_ptrtray
  COMMENT "Laying out the sample package"
  VERBATIM)
add_custom_target(package_layout ALL DEPENDS ${PACKAGE_STAMP})

# Every test program reads the package, so building one lays it out too.
function(_package_layout_for_tests)
  if(TARGET testsupport)
    add_dependencies(testsupport package_layout)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _package_layout_for_tests)
