# The only module that speaks SDL: the window and its OpenGL context, SDL input translation,
# the sound device, haptics, the SDL side of the Dear ImGui layer and SDL's WAV decoding. The
# engine modules above it see interfaces only (Backends, ImGuiPlatform, SoundDecoder), so a
# browser or phone back end replaces this folder and nothing else.
pkg_check_modules(FORGE_PLATFORM_SDL2 REQUIRED IMPORTED_TARGET sdl2)
forge_module(platform forge::core forge::data forge::render forge::ui forge::audio PkgConfig::FORGE_PLATFORM_SDL2
             PkgConfig::FORGE_EPOXY PkgConfig::FORGE_IMGUI ${CMAKE_DL_LIBS})
