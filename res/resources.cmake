# Files the resource script takes from the build tree (pictures, clips).
# Each part of the user interface lists its own in res/<part>.cmake.
set(SETUP_RESOURCE_FILES)
file(GLOB resource_parts ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
foreach(part ${resource_parts})
  if(NOT part STREQUAL ${CMAKE_CURRENT_LIST_FILE})
    include(${part})
  endif()
endforeach()
