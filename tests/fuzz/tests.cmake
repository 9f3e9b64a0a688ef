# The fuzzer lives beside the tests (fuzz/); its entries are registered with the tests'.
add_subdirectory(${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/fuzz)
