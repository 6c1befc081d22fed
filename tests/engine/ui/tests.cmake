set(FORGE_TEST_LIBS forge::ui forge::nav)
