/*
 * Turns a run's per-frame state hashes and changed objects into a small line-based text and back.
 * Changed compares two digests, Add reduces the result to what differs from the frame before, and
 * ToText and FromText write and parse the same format, so a change to one needs the other. Save
 * and Load wrap that pair in file access. Failures come back as false or an empty optional, with
 * the reason in `error`.
 */
#include "harness/HashLog.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace harness {

std::set<std::string> HashLog::Changed(const std::map<std::string, uint32_t>& before,
                                       const std::map<std::string, uint32_t>& after) {
    std::set<std::string> out;
    for (const auto& [path, hash] : after) {
        auto it = before.find(path);
        if (it == before.end() || it->second != hash) out.insert(path);
    }
    // The loop above sees only paths that still exist, so removed ones need this second pass:
    // before {A:1, B:2} and after {B:3, C:4} give B and C there and A here.
    for (const auto& [path, hash] : before)
        if (!after.count(path)) out.insert(path);
    return out;
}

void HashLog::Add(uint64_t frame, uint64_t world, const std::set<std::string>& changed,
                  std::set<std::string>& changing) {
    Frame f;
    f.frame = frame;
    f.world = world;
    for (const std::string& p : changed)
        if (!changing.count(p)) f.started.push_back(p);
    for (const std::string& p : changing)
        if (!changed.count(p)) f.stopped.push_back(p);
    // Must follow both loops, which still need the old set. With changing {A, B} and changed {B,
    // C}, C is started, A is stopped and B gets no line.
    changing = changed;
    frames.push_back(std::move(f));
}

std::string HashLog::ToText() const {
    std::ostringstream out;
    out << "tapforge-hashes 1\nscene " << scene << "\nseed " << seed << "\n";
    char buf[64];
    for (const Frame& f : frames) {
        // The longest line is 6 + 20 + 1 + 16 + 1 characters, 44 plus the terminator, so it fits
        // `buf`. Paths have no length limit and go straight to the stream.
        std::snprintf(buf, sizeof buf, "frame %" PRIu64 " %016" PRIx64 "\n", f.frame, f.world);
        out << buf;
        for (const std::string& path : f.started) out << "+ " << path << "\n";
        for (const std::string& path : f.stopped) out << "- " << path << "\n";
    }
    return out.str();
}

std::optional<HashLog> HashLog::FromText(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    HashLog log;
    ++lineNo;
    if (!std::getline(in, line) || line != "tapforge-hashes 1") return fail("expected \"tapforge-hashes 1\"");
    bool haveScene = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        if (line.rfind("scene ", 0) == 0) {
            log.scene = line.substr(6);
            haveScene = !log.scene.empty();
        } else if (line.rfind("seed ", 0) == 0) {
            char* end = nullptr;
            log.seed = std::strtoull(line.c_str() + 5, &end, 10);
            if (!end || *end) return fail("expected a seed number");
        } else if (line.rfind("frame ", 0) == 0) {
            Frame f;
            unsigned long long frame = 0, world = 0;
            char tail = 0;
            // The extra %c must find nothing: a character left after the hash makes the count 3,
            // and the line is refused.
            if (std::sscanf(line.c_str(), "frame %llu %llx%c", &frame, &world, &tail) != 2)
                return fail("expected \"frame <number> <hash>\"");
            if (!log.frames.empty() && frame <= log.frames.back().frame) return fail("frame numbers must increase");
            f.frame = frame;
            f.world = world;
            log.frames.push_back(std::move(f));
        } else if (line.size() > 2 && (line[0] == '+' || line[0] == '-') && line[1] == ' ') {
            if (log.frames.empty()) return fail("an object line before the first frame");
            (line[0] == '+' ? log.frames.back().started : log.frames.back().stopped).push_back(line.substr(2));
        } else {
            return fail("unexpected line \"" + line.substr(0, 40) + "\"");
        }
    }
    if (!haveScene) return fail("no \"scene <name>\" line");
    return log;
}

bool HashLog::Save(const std::string& path, std::string& error) const {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << ToText();
        out.close();
        // Checked after close, because buffered text may be written only then and fail there.
        // Until the rename, the old file at `path` is untouched.
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        return false;
    }
    return true;
}

std::optional<HashLog> HashLog::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    auto log = FromText(ss.str(), error);
    if (!log) error = path + ": " + error;
    return log;
}

}  // namespace harness
