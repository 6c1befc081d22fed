# Screen widgets, world labels and the developer overlay, drawn with Dear ImGui (Debian's
# libimgui, which carries the SDL2 and OpenGL 3 backends). Layout and pointer routing work
# headless.
pkg_check_modules(FORGE_IMGUI REQUIRED IMPORTED_TARGET imgui)
forge_module(ui forge::core forge::data forge::render forge::tween forge::nav PkgConfig::FORGE_IMGUI PkgConfig::FORGE_SDL2 PkgConfig::FORGE_EPOXY
             ${CMAKE_DL_LIBS})
target_compile_definitions(forge_ui PRIVATE FORGE_CONTENT_DIR="${FORGE_CONTENT_DIR}")
