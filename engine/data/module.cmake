find_package(nlohmann_json 3 REQUIRED)
forge_module(data forge::core nlohmann_json::nlohmann_json)
