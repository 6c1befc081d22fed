#pragma once
// A content folder of its own for one test, in the test temp directory, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace datatest {

class ContentDir {
public:
    // `suffix` tells apart several folders of one test.
    explicit ContentDir(const std::string& suffix = "") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name() + suffix;
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::path(::testing::TempDir()) / ("forge_data_" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~ContentDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // How the loader names a file of this folder in its messages.
    std::string Shown(const std::string& path) const { return root.lexically_normal().generic_string() + "/" + path; }

    std::filesystem::path root;
};

}  // namespace datatest
