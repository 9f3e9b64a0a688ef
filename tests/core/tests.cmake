add_wine_test(core test_core)
