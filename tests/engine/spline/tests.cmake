set(FORGE_TEST_LIBS forge::spline forge::render forge::data)
