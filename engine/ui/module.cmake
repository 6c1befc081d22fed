# Screen widgets, world labels and the developer overlay, drawn with Dear ImGui (Debian's
# libimgui, whose OpenGL 3 backend draws the lists; the window side is the platform's). Layout
# and pointer routing work headless. Font files are checked with stb_truetype before ImGui
# bakes them.
pkg_check_modules(FORGE_IMGUI REQUIRED IMPORTED_TARGET imgui)
forge_module(ui forge::core forge::data forge::render forge::tween forge::nav PkgConfig::FORGE_IMGUI PkgConfig::FORGE_EPOXY PkgConfig::FORGE_STB
             ${CMAKE_DL_LIBS})
