# The OpenGL 3.3 core renderer (libepoxy), scene renderers, camera maths and particles. It draws
# into whatever window the platform gives the World; everything but the GL side works headless.
pkg_check_modules(FORGE_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FORGE_STB REQUIRED IMPORTED_TARGET stb)
forge_module(render forge::core forge::data forge::anim PkgConfig::FORGE_EPOXY PkgConfig::FORGE_STB)
