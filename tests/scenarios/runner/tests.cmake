set(FORGE_TEST_LIBS tapforge::game)
