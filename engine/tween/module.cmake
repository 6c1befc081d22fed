# Tweens, eases and the TweenAnimation component. The easing curves come from tweeny
# (header-only, Debian libtweeny-dev), which ships no CMake package: find its header directly.
find_path(FORGE_TWEENY_INCLUDE_DIR tweeny/easing.h REQUIRED)
forge_module(tween forge::core)
target_include_directories(forge_tween SYSTEM PRIVATE ${FORGE_TWEENY_INCLUDE_DIR})
