set(FORGE_BENCH_LIBS forge::data)
