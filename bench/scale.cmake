set(FORGE_BENCH_LIBS forge::physics forge::render forge::anim)
