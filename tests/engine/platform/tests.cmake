# Window tests start their own Xvfb when DISPLAY is unset; stb_image reads screenshots back.
# The content test compares the committed sounds with the generator's recipes.
set(FORGE_TEST_LIBS forge::platform forge::spline soundgen_recipes)
