# The refusal of a package without usable texts takes a prefix snapshot per kind of file.
add_wine_test(core test_core TIMEOUT 300)
# Detection and the release-dependent paths under each Windows release Wine can report.
foreach(release win95 win98 winme nt40 win2k winxp win2003)
  add_wine_test(core_${release} test_core WINVER ${release} TIMEOUT 300)
endforeach()
# The system language as LC_ALL sets it.
foreach(locale de_DE es_ES fr_CA ja_JP zh_TW zh_CN ko_KR en_GB)
  add_wine_test(core_lang_${locale} test_core LANG ${locale}.UTF-8
                FILTER "SystemLanguage.*:TextCatalogueTest.*:FormatPackageText.*")
endforeach()
