set(FORGE_TEST_LIBS tapforge_app)
