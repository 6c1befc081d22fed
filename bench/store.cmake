find_package(SQLite3 REQUIRED)
set(FORGE_BENCH_LIBS forge::store SQLite::SQLite3)
