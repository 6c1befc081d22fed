set(FORGE_TEST_LIBS forge::audio)
