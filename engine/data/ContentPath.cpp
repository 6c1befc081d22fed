/*
 * Decides which file a path written in content may open, in two stages. Problem judges the text
 * alone, without touching the disk. Resolve then joins the path to the root, follows its links and
 * uses Inside to confirm that the real target is still under the root.
 */
#include "engine/data/ContentPath.h"

#include <algorithm>

namespace forge {

namespace {
std::string Quoted(std::string_view s) {
    std::string q = "\"";
    for (char c : s) {
        // The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 names, would be
        // negative and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20) q += '?';
        else q += c;
    }
    return q + "\"";
}
}  // namespace

std::string ContentPath::Problem(std::string_view path) {
    if (path.empty()) return "expected a path under the content folder, got \"\"";
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return "expected a path without control characters";
    if (path.find('\\') != std::string_view::npos)
        return "expected '/' between the parts of a path, got a backslash in " + Quoted(path);
    // "file://...", "http:..." and "C:..." all carry a colon; content paths never do.
    if (path.find(':') != std::string_view::npos)
        return "expected a path under the content folder, got a URL or drive " + Quoted(path);
    if (path.front() == '/')
        return "expected a path relative to the content folder, got the absolute path " + Quoted(path);
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the
    // size, and finds an empty part.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return "expected a path inside the content folder, got \"..\" in " + Quoted(path);
        if (part.empty() || part == ".")
            return "expected a plain path (no empty or \".\" parts), got " + Quoted(path);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

bool ContentPath::Inside(const std::filesystem::path& canonicalRoot, const std::filesystem::path& path) {
    auto r = canonicalRoot.begin(), re = canonicalRoot.end();
    auto p = path.begin(), pe = path.end();
    // A trailing separator of the root reads as an empty last part.
    if (r != re && std::prev(re)->empty()) --re;
    // Compares whole parts, not characters, so "/data/content2" is not inside "/data/content". The
    // root counts as inside itself.
    for (; r != re; ++r, ++p)
        if (p == pe || *p != *r) return false;
    return true;
}

std::filesystem::path ContentPath::Resolve(const std::filesystem::path& canonicalRoot, std::string_view path,
                                           const std::string& shownAs, std::string& problem) {
    problem = Problem(path);
    if (!problem.empty()) return {};
    std::error_code ec;
    std::filesystem::path joined = canonicalRoot / std::filesystem::path(std::string(path));
    // Fails when the target does not exist, and otherwise gives the path with links resolved,
    // which the test below depends on.
    std::filesystem::path real = std::filesystem::canonical(joined, ec);
    if (ec) {
        problem = "file not found: " + shownAs;
        return {};
    }
    if (!Inside(canonicalRoot, real)) {
        problem = shownAs + " leaves the content folder through a link";
        return {};
    }
    // A folder passes the checks so far and is turned away here.
    if (!std::filesystem::is_regular_file(real, ec)) {
        problem = shownAs + " is not a file";
        return {};
    }
    return real;
}

}  // namespace forge
