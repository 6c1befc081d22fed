file(GLOB tapforge_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
add_executable(tapforge ${tapforge_sources})
target_link_libraries(tapforge PRIVATE forge::core)
target_compile_definitions(tapforge PRIVATE FORGE_CONTENT_DIR="${FORGE_CONTENT_DIR}")
