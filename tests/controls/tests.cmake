add_wine_test(controls test_controls)
# Face names cut at a double-byte character boundary under a double-byte code page.
add_wine_test(controls_ja test_controls LANG ja_JP.UTF-8 FILTER "FaceName.*")
