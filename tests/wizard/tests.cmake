add_wine_test(wizard test_wizard FILTER "-DoInstall*:Faults/FaultTable.*" TIMEOUT 300)
# The table of faults a new user meets (a small disk, read-only mounts, a second setup in
# another process through the launcher, a newer driver made by the engine tests' files).
add_dependencies(test_wizard launcher wizsetup versioned_5_20 versioned_9_1)
target_compile_definitions(test_wizard PRIVATE LAUNCHER_EXE="$<TARGET_FILE:launcher>"
                                               OLDER_VERSIONED_FILE="$<TARGET_FILE:versioned_5_20>"
                                               NEWER_VERSIONED_FILE="$<TARGET_FILE:versioned_9_1>")
add_wine_test(wizard_faults test_wizard FILTER "Faults/FaultTable.*" TIMEOUT 600)
add_wine_test(wizard_faults_win98 test_wizard WINVER win98 FILTER "Faults/FaultTable.*" TIMEOUT 600)
add_wine_test(wizard_faults_jpn test_wizard LANG ja_JP.UTF-8 FILTER "Faults/FaultTable.*" TIMEOUT 600)
# DOINSTALL end to end on the sample package, under every Windows release and a few
# system languages (the language picks the texts and the language files installed).
foreach(release win95 win98 winme nt40 win2k winxp win2003)
  add_wine_test(wizard_doinstall_${release} test_wizard WINVER ${release} FILTER "DoInstall*")
endforeach()
add_wine_test(wizard_doinstall_jpn test_wizard WINVER winxp LANG ja_JP.UTF-8 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_deu test_wizard WINVER win98 LANG de_DE.UTF-8 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_cht test_wizard WINVER win2k LANG zh_TW.UTF-8 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_kor test_wizard WINVER winme LANG ko_KR.UTF-8 FILTER "DoInstall*")
# The frame's side picture at the larger display settings (the run above is at 96 DPI).
foreach(dpi 120 144)
  add_wine_test(wizard_side_picture_dpi${dpi} test_wizard DPI ${dpi} FILTER "SidePicture*")
endforeach()
# Every language picked under system languages of other code pages.
foreach(locale ja_JP de_DE ko_KR zh_TW)
  add_wine_test(wizard_languages_${locale} test_wizard LANG ${locale}.UTF-8 FILTER "EveryLanguage.*")
endforeach()
