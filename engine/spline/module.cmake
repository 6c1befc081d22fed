# Curves read by fraction of their length, road strips along them and objects placed on them.
forge_module(spline forge::core forge::data forge::render)
