# The device functions' double, loaded by the USB filter tests by its full path.
add_library(setupdi_double SHARED ${CMAKE_CURRENT_LIST_DIR}/doubles/SetupDiDouble.cpp)
set_target_properties(setupdi_double PROPERTIES PREFIX "")
target_link_options(setupdi_double PRIVATE ${STATIC_RUNTIME} -Wl,--kill-at)
add_dependencies(test_engine setupdi_double)
target_compile_definitions(test_engine PRIVATE SETUPDI_DOUBLE="$<TARGET_FILE:setupdi_double>")
# A legacy NT library that imports the framework tests' neighbour.dll, both put into the source folder.
add_library(setup32_neighbour SHARED ${CMAKE_CURRENT_LIST_DIR}/doubles/Setup32Neighbour.cpp)
target_link_libraries(setup32_neighbour PRIVATE neighbour)
set_target_properties(setup32_neighbour PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/beside)
target_link_options(setup32_neighbour PRIVATE ${STATIC_RUNTIME} -Wl,--kill-at)
add_dependencies(test_engine setup32_neighbour)
target_compile_definitions(test_engine PRIVATE SETUP32_NEIGHBOUR="$<TARGET_FILE:setup32_neighbour>"
                                               NEIGHBOUR_LIBRARY="$<TARGET_FILE:neighbour>")

# One uninstall after several installs takes prefix snapshots per case.
add_wine_test(engine test_engine FILTER "-LegacySetupTest.*:FilesInUseTest.*" TIMEOUT 300)
# The tray program running while the setup installs again and the uninstaller removes it.
add_wine_test(engine_files_in_use test_engine FILTER "FilesInUseTest.*")
# The legacy setup branch of each release.
foreach(release win98 winme nt40 win2k winxp)
  add_wine_test(engine_${release} test_engine WINVER ${release} FILTER "LegacySetupTest.*")
endforeach()
# Shortcut names under system languages of each code page.
foreach(locale ja_JP zh_TW zh_CN ko_KR de_DE)
  add_wine_test(engine_lang_${locale} test_engine LANG ${locale}.UTF-8 FILTER "ShortcutsTest.*")
endforeach()
# Install and uninstall under the double-byte code pages whose characters may end in 0x5C;
# an earlier log's records that end in a lead byte.
foreach(locale ja_JP zh_CN zh_TW)
  add_wine_test(engine_${locale} test_engine LANG ${locale}.UTF-8 FILTER "UninstallRoundTripTest.*:ReinstallTest.EarlierRecords*")
endforeach()
# Files that hold only a version resource, an older and a newer one (a driver of either
# version for the copy tests; the wizard's tests use them too).
foreach(version "5;20" "9;1")
  list(GET version 0 major)
  list(GET version 1 minor)
  set(name versioned_${major}_${minor})
  add_library(${name} SHARED ${CMAKE_CURRENT_LIST_DIR}/doubles/VersionedFile.rc)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".sys" LINKER_LANGUAGE C)
  target_compile_definitions(${name} PRIVATE VER_MAJOR=${major} VER_MINOR=${minor})
  target_link_options(${name} PRIVATE -nostdlib -Wl,--entry=0)
endforeach()
add_dependencies(test_engine versioned_5_20 versioned_9_1)
target_compile_definitions(test_engine PRIVATE OLDER_VERSIONED_FILE="$<TARGET_FILE:versioned_5_20>"
                                               NEWER_VERSIONED_FILE="$<TARGET_FILE:versioned_9_1>")
# The target check with double-byte folder names.
add_wine_test(engine_jpn test_engine LANG ja_JP.UTF-8 FILTER "TargetCheck*")
