# The window (SDL2), the OpenGL 3.3 core renderer (libepoxy), scene renderers, camera maths and
# particles. Everything but the window and the GL side works headless.
pkg_check_modules(FORGE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FORGE_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FORGE_STB REQUIRED IMPORTED_TARGET stb)
forge_module(render forge::core forge::data forge::anim PkgConfig::FORGE_SDL2 PkgConfig::FORGE_EPOXY PkgConfig::FORGE_STB)
