# Rigid bodies, colliders, trigger and collision contacts, ray casts and the layer matrix, on
# Bullet 3. Bullet stays behind the module's headers: game code sees forge types only.
pkg_check_modules(FORGE_BULLET REQUIRED IMPORTED_TARGET bullet)
forge_module(physics forge::core PkgConfig::FORGE_BULLET)
