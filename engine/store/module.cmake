find_package(SQLite3 REQUIRED)
forge_module(store forge::core SQLite::SQLite3)
