set(FORGE_TEST_LIBS forge::nav forge::physics forge::render forge::data)
