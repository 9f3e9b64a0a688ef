add_wine_test(framework test_framework)
# Registry deletes differ between the two families (9x deletes a key with its sub-keys); the
# wide window functions are there on the NT family only.
foreach(release win95 win98 winme nt40 win2k winxp win2003)
  add_wine_test(framework_${release} test_framework WINVER ${release} FILTER "RegistryAccessTest.*:WideFunctions.*")
endforeach()
# Texts of any code page: UTF-16 on the NT family, ANSI on Windows 9x, with a font of their
# character set; under a double-byte system code page too.
add_wine_test(framework_texts_win98 test_framework WINVER win98 FILTER "WideText*:WideWindowText*:ForeignWindowText*")
add_wine_test(framework_texts_ja test_framework LANG ja_JP.UTF-8 FILTER "WideText*:WideWindowText*:ForeignWindowText*")
# Path text under the double-byte code pages whose characters may end in 0x5C.
foreach(locale ja_JP zh_CN zh_TW)
  add_wine_test(framework_${locale} test_framework LANG ${locale}.UTF-8 FILTER "PathText.*:CreateDirectoryPath.*:TidyFolderPath.*")
endforeach()
# A library that imports another one lying beside it, both in a folder of their own (not the
# test program's), for loading with the imports looked for beside the library.
add_library(neighbour SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/Neighbour.cpp)
add_library(needs_neighbour SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/NeedsNeighbour.cpp)
target_link_libraries(needs_neighbour PRIVATE neighbour)
foreach(target neighbour needs_neighbour)
  set_target_properties(${target} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/beside)
  target_link_options(${target} PRIVATE ${STATIC_RUNTIME})
endforeach()
add_dependencies(test_framework needs_neighbour)
target_compile_definitions(test_framework PRIVATE NEEDS_NEIGHBOUR="$<TARGET_FILE:needs_neighbour>")
