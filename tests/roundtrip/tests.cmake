# Install with the launcher's walk, uninstall with the uninstall entry's command, and
# compare snapshots of the whole prefix taken before and after.
add_test(NAME roundtrip COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/round_trip.py ${CMAKE_BINARY_DIR})
# The same for installations ended half-way, uninstalled at once or after a second setup.
add_test(NAME roundtrip_interrupted
         COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/round_trip.py ${CMAKE_BINARY_DIR} --group interrupted)
# Fifteen cases of install and uninstall, a minute each on a busy machine of two cores.
set(roundtrip_timeout 1800)
if(WIZSETUP_ARCH STREQUAL "x64")
  set(roundtrip_timeout 5400)
endif()
set_tests_properties(roundtrip roundtrip_interrupted PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wineprefix
                     TIMEOUT ${roundtrip_timeout} ENVIRONMENT "${WINE_ARCH_ENV};WINE_TEST_ROOT=${WINE_TEST_ROOT}")

# The library that the planted case puts under the names of the system libraries the
# programs load.
add_library(planted_dll SHARED ${CMAKE_CURRENT_LIST_DIR}/PlantedDll.cpp ${CMAKE_CURRENT_LIST_DIR}/PlantedExports.cpp
            ${CMAKE_CURRENT_LIST_DIR}/Planted.def)
target_link_libraries(planted_dll PRIVATE kernel32)
target_compile_options(planted_dll PRIVATE -fno-exceptions -fno-asynchronous-unwind-tables)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  target_link_options(planted_dll PRIVATE -nostdlib -nostartfiles -Wl,-e,PlantedEntry -Wl,--kill-at -s)
else()
  target_link_options(planted_dll PRIVATE -nostdlib -nostartfiles -Wl,-e,_PlantedEntry@12 -Wl,--kill-at -s)
endif()
set_target_properties(planted_dll PROPERTIES PREFIX "" OUTPUT_NAME planted RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
