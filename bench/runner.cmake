set(FORGE_BENCH_LIBS tapforge::game)
