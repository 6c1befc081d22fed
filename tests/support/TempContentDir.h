#pragma once
// A folder of its own for one test or benchmark, made by mkdtemp so no two processes or
// fixtures ever share one (a name from a seed or an address repeats across processes), and
// removed with everything in it afterwards.
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace forge::test {

class TempContentDir {
public:
    // `prefix` names the folder's use in the system temp folder (TMPDIR is honoured).
    explicit TempContentDir(std::string_view prefix = "tapforge-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern + ": " + std::strerror(errno));
        root = pattern;
    }
    ~TempContentDir() {
        std::error_code ec;
        // A test may have taken the write permission away; put it back so the folder goes.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }
    TempContentDir(const TempContentDir&) = delete;
    TempContentDir& operator=(const TempContentDir&) = delete;

    const std::filesystem::path& Path() const { return root; }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }

    // Writes `text` to `relative` under the folder, making the folders it needs.
    void Write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }

private:
    std::filesystem::path root;
};

}  // namespace forge::test
