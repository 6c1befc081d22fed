set(FORGE_TEST_LIBS forge::render forge::anim forge::data)
