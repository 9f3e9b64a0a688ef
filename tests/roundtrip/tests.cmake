# Install with the launcher's walk, uninstall with the uninstall entry's command, and
# compare snapshots of the whole prefix taken before and after.
add_test(NAME roundtrip COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/round_trip.py ${CMAKE_BINARY_DIR})
set(roundtrip_timeout 900)
if(WIZSETUP_ARCH STREQUAL "x64")
  set(roundtrip_timeout 2700)
endif()
set_tests_properties(roundtrip PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wineprefix TIMEOUT ${roundtrip_timeout}
                     ENVIRONMENT "${WINE_ARCH_ENV};WINE_TEST_ROOT=${WINE_TEST_ROOT}")
