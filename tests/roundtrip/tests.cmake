# Install with the launcher's walk, uninstall with the uninstall entry's command, and
# compare snapshots of the whole prefix taken before and after: one entry per case
# (roundtrip_<case>), each in a prefix of its own, so that they run side by side. The cases
# of the group "interrupted" end the setup half-way and uninstall at once or after a
# second setup.
execute_process(COMMAND ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/round_trip.py --list
                OUTPUT_VARIABLE roundtrip_cases OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE listed)
if(NOT listed EQUAL 0 OR NOT roundtrip_cases)
  message(FATAL_ERROR "round_trip.py --list named no case")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/round_trip.py)
string(REPLACE "\n" ";" roundtrip_cases "${roundtrip_cases}")
# One to three installs and an uninstall each, a minute or two on a busy machine of two cores.
set(roundtrip_timeout 600)
if(WIZSETUP_ARCH STREQUAL "x64")
  set(roundtrip_timeout 1200)
endif()
foreach(case ${roundtrip_cases})
  set(entry roundtrip_${case})
  add_test(NAME ${entry} COMMAND ${WINE_ENTRY} ${WINE_TEST_ROOT} ${WINE_TEST_ROOT}/entries/${entry}
                                 ${PACKAGE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/round_trip.py ${CMAKE_BINARY_DIR} ${case})
  set_tests_properties(${entry} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${roundtrip_timeout}
                       COST ${roundtrip_timeout} ENVIRONMENT "${WINE_ARCH_ENV}")
endforeach()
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
