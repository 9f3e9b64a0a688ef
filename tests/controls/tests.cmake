add_wine_test(controls test_controls)
# Face names cut at a double-byte character boundary under a double-byte code page.
add_wine_test(controls_ja test_controls LANG ja_JP.UTF-8 FILTER "FaceName.*")
# Labels with texts of other code pages, under a double-byte system code page and on Windows 9x.
add_wine_test(controls_texts_ja test_controls LANG ja_JP.UTF-8 FILTER "TextLabelTest.TextOfAnyCodePage*")
add_wine_test(controls_texts_win98 test_controls WINVER win98 FILTER "TextLabelTest.TextOfAnyCodePage*")
