# DOINSTALL end to end: the wizard walked on the sample package, the faults a new user meets,
# the answer files. The entries keep the names they had beside the wizard's own tests.
add_wine_test(app test_app FILTER "-DoInstall*:Faults/FaultTable.*:Answers*:ExampleLog.*" TIMEOUT 300)
# The table of faults a new user meets (a small disk, read-only mounts, a second setup in
# another process through the launcher, a newer driver made by the engine tests' files).
add_dependencies(test_app launcher wizsetup versioned_5_20 versioned_9_1)
target_compile_definitions(test_app PRIVATE LAUNCHER_EXE="$<TARGET_FILE:launcher>"
                                            OLDER_VERSIONED_FILE="$<TARGET_FILE:versioned_5_20>"
                                            NEWER_VERSIONED_FILE="$<TARGET_FILE:versioned_9_1>")
add_wine_test(wizard_faults test_app FILTER "Faults/FaultTable.*" TIMEOUT 600)
add_wine_test(wizard_faults_win98 test_app WINVER win98 FILTER "Faults/FaultTable.*" TIMEOUT 600)
add_wine_test(wizard_faults_jpn test_app LANG ja_JP.UTF-8 FILTER "Faults/FaultTable.*" TIMEOUT 600)
# DOINSTALL end to end on the sample package, under every Windows release and a few
# system languages (the language picks the texts and the language files installed).
foreach(release win95 win98 winme nt40 win2k winxp win2003)
  add_wine_test(wizard_doinstall_${release} test_app WINVER ${release} FILTER "DoInstall*")
endforeach()
add_wine_test(wizard_doinstall_jpn test_app WINVER winxp LANG ja_JP.UTF-8 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_deu test_app WINVER win98 LANG de_DE.UTF-8 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_cht test_app WINVER win2k LANG zh_TW.UTF-8 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_kor test_app WINVER winme LANG ko_KR.UTF-8 FILTER "DoInstall*")
# Answer files: installs against the same answers given by hand, refused answers, the log;
# the installs and the log again under a 9x release (its result code, the 16-bit legacy
# setup) and under a double-byte system code page (the log's UTF-8).
add_wine_test(wizard_answers test_app FILTER "Answers*" TIMEOUT 900)
add_wine_test(wizard_answers_win98 test_app WINVER win98 FILTER "Answers/AnsweredInstall.*:AnswersRun.*" TIMEOUT 300)
add_wine_test(wizard_answers_jpn test_app LANG ja_JP.UTF-8 FILTER "Answers/AnsweredInstall.*:AnswersRun.*" TIMEOUT 300)
# The administrators' page: its example log against a run of its example answers.
add_wine_test(wizard_answers_example test_app LANG en_US.UTF-8 FILTER "ExampleLog.*")
