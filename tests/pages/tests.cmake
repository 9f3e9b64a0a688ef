add_wine_test(pages test_pages)
add_wine_test(pages_ja_JP test_pages LANG ja_JP.UTF-8 FILTER "DestinationPageTest.*")
# The pages against the package checker's measures: its checks linked in.
target_link_libraries(test_pages PRIVATE pkgchecks)
add_wine_test(pages_dpi144 test_pages DPI 144 FILTER "WindowTextRows.*")
