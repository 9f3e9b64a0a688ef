add_wine_test(wizard test_wizard FILTER "-DoInstall*")
# DOINSTALL end to end on the sample package, once per family of Windows.
add_wine_test(wizard_doinstall_win98 test_wizard WINVER win98 FILTER "DoInstall*")
add_wine_test(wizard_doinstall_winxp test_wizard WINVER winxp FILTER "DoInstall*")
