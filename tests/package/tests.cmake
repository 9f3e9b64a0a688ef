add_wine_test(package test_package LANG en_US.UTF-8)
add_wine_test(package_cht test_package LANG zh_TW.UTF-8 FILTER "LanguageFiles.*")
add_wine_test(package_chs test_package LANG zh_CN.UTF-8 FILTER "LanguageFiles.*")
add_wine_test(package_jpn test_package LANG ja_JP.UTF-8 FILTER "LanguageFiles.*:RemoveLog.*")
add_wine_test(package_kor test_package LANG ko_KR.UTF-8 FILTER "LanguageFiles.*")
# The uninstaller's readers, linked as the uninstaller links them.
target_link_libraries(test_package PRIVATE package_removelog)
