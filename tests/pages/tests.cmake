add_wine_test(pages test_pages)
