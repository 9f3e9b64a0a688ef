add_wine_test(progress test_progress)
