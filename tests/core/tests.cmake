add_wine_test(core test_core)
# Detection and the release-dependent paths under each Windows release Wine can report.
foreach(release win95 win98 winme nt40 win2k winxp win2003)
  add_wine_test(core_${release} test_core WINVER ${release})
endforeach()
# The system language as LC_ALL sets it.
foreach(locale de_DE es_ES fr_CA ja_JP zh_TW zh_CN ko_KR en_GB)
  add_wine_test(core_lang_${locale} test_core LANG ${locale}.UTF-8
                FILTER "SystemLanguage.*:TextCatalogueTest.*:FormatPackageText.*")
endforeach()
