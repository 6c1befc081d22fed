set(FORGE_TEST_LIBS forge_harness)
