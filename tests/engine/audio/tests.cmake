# The content test compares the committed sounds with the generator's recipes.
set(FORGE_TEST_LIBS forge::audio soundgen_recipes)
