# Window tests start their own Xvfb when DISPLAY is unset; stb_image reads screenshots back.
set(FORGE_TEST_LIBS forge::platform forge::spline)
