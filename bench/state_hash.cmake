set(FORGE_BENCH_LIBS tapforge::game forge::platform)  # the real content's sounds need its decoders
