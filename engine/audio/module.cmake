# Clips, sources and the software mixer, and haptic pulses. The timing of what plays follows
# the World's clock, so everything but the device (the platform's) works headless. Ogg Vorbis
# is decoded with stb_vorbis (Debian's libstb); WAV decoding comes from the platform.
pkg_check_modules(FORGE_AUDIO_STB REQUIRED IMPORTED_TARGET stb)
forge_module(audio forge::core forge::data PkgConfig::FORGE_AUDIO_STB)
