add_wine_test(wizard test_wizard FILTER "-DoInstall*")
