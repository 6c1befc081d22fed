# The tests open store files with raw sqlite3 as well, to check and damage them.
find_package(SQLite3 REQUIRED)
set(FORGE_TEST_LIBS forge::store SQLite::SQLite3)
