# Navigation: a navmesh baked with Recast from the level's walkable geometry, and agents moved
# by a Detour crowd in the fixed step. Recast and Detour stay behind the module's headers.
find_library(FORGE_RECAST Recast REQUIRED)
find_library(FORGE_DETOUR Detour REQUIRED)
find_library(FORGE_DETOUR_CROWD DetourCrowd REQUIRED)
find_path(FORGE_RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
forge_module(nav forge::core forge::data forge::physics forge::render ${FORGE_DETOUR_CROWD} ${FORGE_DETOUR}
             ${FORGE_RECAST})
target_include_directories(forge_nav PUBLIC ${FORGE_RECAST_INCLUDE})
