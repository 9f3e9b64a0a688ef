add_wine_test(framework test_framework)
# Registry deletes differ between the two families (9x deletes a key with its sub-keys).
foreach(release win95 win98 winme nt40 win2k winxp win2003)
  add_wine_test(framework_${release} test_framework WINVER ${release} FILTER "RegistryAccessTest.*")
endforeach()
