# The device functions' double, loaded by the USB filter tests by its full path.
add_library(setupdi_double SHARED ${CMAKE_CURRENT_LIST_DIR}/doubles/SetupDiDouble.cpp)
set_target_properties(setupdi_double PROPERTIES PREFIX "")
target_link_options(setupdi_double PRIVATE ${STATIC_RUNTIME} -Wl,--kill-at)
add_dependencies(test_engine setupdi_double)
target_compile_definitions(test_engine PRIVATE SETUPDI_DOUBLE="$<TARGET_FILE:setupdi_double>")

add_wine_test(engine test_engine FILTER "-LegacySetupTest.*")
# The legacy setup branch of each release.
foreach(release win98 winme nt40 win2k winxp)
  add_wine_test(engine_${release} test_engine WINVER ${release} FILTER "LegacySetupTest.*")
endforeach()
# Shortcut names under system languages of each code page.
foreach(locale ja_JP zh_TW zh_CN ko_KR de_DE)
  add_wine_test(engine_lang_${locale} test_engine LANG ${locale}.UTF-8 FILTER "ShortcutsTest.*")
endforeach()
# Install and uninstall under the double-byte code pages whose characters may end in 0x5C.
foreach(locale ja_JP zh_CN zh_TW)
  add_wine_test(engine_${locale} test_engine LANG ${locale}.UTF-8 FILTER "UninstallRoundTripTest.*")
endforeach()
