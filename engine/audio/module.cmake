# Clips, sources and the software mixer on SDL audio, and haptic pulses. The timing of what
# plays follows the World's clock, so everything but the device itself works headless.
pkg_check_modules(FORGE_AUDIO_SDL2 REQUIRED IMPORTED_TARGET sdl2)
forge_module(audio forge::core forge::data PkgConfig::FORGE_AUDIO_SDL2)
