#pragma once
// A content folder of its own for one test, in the test temp directory, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempContentDir.h"

namespace datatest {

class ContentDir {
public:
    // `suffix` tells apart several folders of one test in their names; each folder is unique.
    explicit ContentDir(const std::string& suffix = "") : folder("forge-data" + Sanitized(suffix)), root(folder.Path()) {}

    void Write(const std::string& path, const std::string& text) const { folder.Write(path, text); }
    // How the loader names a file of this folder in its messages.
    std::string Shown(const std::string& path) const { return root.lexically_normal().generic_string() + "/" + path; }

private:
    static std::string Sanitized(std::string s) {
        for (char& c : s)
            if (c == '/') c = '_';
        return s;
    }
    forge::test::TempContentDir folder;

public:
    std::filesystem::path root;
};

}  // namespace datatest
