# Every engine and game header compiles on its own: a header that leans on what its includers
# happened to include first breaks the next file that includes it alone. One generated source
# per header, built as part of the tests.
file(GLOB_RECURSE forge_checked_headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}"
     "${CMAKE_SOURCE_DIR}/engine/*.h" "${CMAKE_SOURCE_DIR}/game/*.h")
set(forge_header_sources)
foreach(header IN LISTS forge_checked_headers)
  string(MAKE_C_IDENTIFIER "${header}" id)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/header_check/${id}.cpp")
  set(text "#include \"${header}\"\n")
  if(EXISTS "${source}")
    file(READ "${source}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${source}" "${text}")
  endif()
  list(APPEND forge_header_sources "${source}")
endforeach()
add_library(header_check OBJECT ${forge_header_sources})
target_include_directories(header_check PRIVATE ${CMAKE_SOURCE_DIR})
# The game library carries every engine module's include paths and definitions.
target_link_libraries(header_check PRIVATE tapforge_game forge_platform)
