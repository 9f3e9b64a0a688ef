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
