add_wine_test(wizard test_wizard TIMEOUT 300)
add_dependencies(test_wizard launcher wizsetup)
# The frame's side picture at the larger display settings (the run above is at 96 DPI).
foreach(dpi 120 144)
  add_wine_test(wizard_side_picture_dpi${dpi} test_wizard DPI ${dpi} FILTER "SidePicture*")
endforeach()
# Every language picked under system languages of other code pages.
foreach(locale ja_JP de_DE ko_KR zh_TW)
  add_wine_test(wizard_languages_${locale} test_wizard LANG ${locale}.UTF-8 FILTER "EveryLanguage.*")
endforeach()
