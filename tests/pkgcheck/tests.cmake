# The package checker's tests: its checks linked in, and the checker and the library
# whose dialogs it measures in built first. The checks read the package byte for byte in
# each language's own code page, so they hold under any system language: the whole program
# runs under a Western and under a Japanese system.
target_link_libraries(test_pkgcheck PRIVATE pkgchecks)
add_dependencies(test_pkgcheck pkgcheck wizsetup)
add_wine_test(pkgcheck test_pkgcheck LANG en_US.UTF-8 TIMEOUT 180)
add_wine_test(pkgcheck_jpn test_pkgcheck LANG ja_JP.UTF-8 TIMEOUT 180)
# The control sizes the checker computes, against the dialog manager's at the larger
# settings; the checker's verdicts do not depend on the setting it runs at.
foreach(dpi 120 144)
  add_wine_test(pkgcheck_dpi${dpi} test_pkgcheck DPI ${dpi} FILTER "CheckedTemplates.*:PackageCheck.SamplePackageIsClean")
endforeach()
