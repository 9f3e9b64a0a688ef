add_wine_test(pages test_pages)
add_wine_test(pages_ja_JP test_pages LANG ja_JP.UTF-8 FILTER "DestinationPageTest.*")
