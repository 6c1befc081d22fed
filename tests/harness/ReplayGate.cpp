#include "harness/ReplayGate.h"

#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/Input.h"
#include "harness/HashLog.h"
#include "harness/SceneRun.h"
#include "harness/StateDigest.h"

namespace harness {

namespace {

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// What differs between the objects the recording saw and the objects of this run.
std::string Differences(const std::map<std::string, uint32_t>& expected, const std::map<std::string, uint32_t>& actual) {
    std::vector<std::string> lines;
    for (const auto& [path, hash] : expected) {
        auto it = actual.find(path);
        if (it == actual.end()) lines.push_back("  " + path + ": gone (the recording has it)");
        else if (it->second != hash) lines.push_back("  " + path + ": changed");
    }
    for (const auto& [path, hash] : actual)
        if (!expected.count(path)) lines.push_back("  " + path + ": new (the recording has no such object)");
    if (lines.empty())
        return "  no object differs: the difference is in engine state outside the objects (tweens, routines, "
               "physics, time)\n";
    std::string out;
    const size_t shown = 12;
    for (size_t i = 0; i < lines.size() && i < shown; ++i) out += lines[i] + "\n";
    if (lines.size() > shown) out += "  ... and " + std::to_string(lines.size() - shown) + " more\n";
    return out;
}

}  // namespace

std::string ReplayGate::SceneOf(const std::string& recording) {
    std::filesystem::path p(recording);
    std::filesystem::path dir = p.parent_path().filename();
    return dir.string();
}

std::string ReplayGate::HashesOf(const std::string& recording) {
    std::filesystem::path p(recording);
    p.replace_extension(".hashes");
    return p.string();
}

ReplayGate::Result ReplayGate::Record(const std::string& recording, std::optional<uint64_t> seed) const {
    Result result;
    std::string error;
    auto rec = forge::InputRecording::Load(recording, error);
    if (!rec) {
        result.message = error;
        return result;
    }
    std::string scene = SceneOf(recording);
    if (scene.empty()) {
        result.message = recording + ": a recording lives in a folder named after its scene";
        return result;
    }
    std::string hashesPath = HashesOf(recording);
    HashLog log;
    log.scene = scene;
    if (seed) {
        log.seed = *seed;
    } else if (std::filesystem::exists(hashesPath)) {
        std::string ignored;
        if (auto old = HashLog::Load(hashesPath, ignored)) log.seed = old->seed;
    }
    uint64_t last = rec->frames.empty() ? 0 : rec->frames.back().frame;
    SceneRun run(contentDir, scene, log.seed, std::make_unique<forge::ReplayInput>(std::move(*rec)));
    if (!run) {
        result.message = recording + ": " + run.error();
        return result;
    }
    std::map<std::string, uint32_t> previous;
    forge::World& world = run.world();
    while (world.time().frameCount < last) {
        world.Step();
        log.Add(world.time().frameCount, world.StateHash(), StateDigest::Objects(world), previous);
    }
    if (!log.Save(hashesPath, error)) {
        result.message = error;
        return result;
    }
    result.ok = true;
    result.frames = last;
    result.message = hashesPath + ": " + std::to_string(last) + " frames of " + scene + " (seed " +
                     std::to_string(log.seed) + ")";
    return result;
}

ReplayGate::Result ReplayGate::Check(const std::string& recording) const {
    Result result;
    std::string error;
    auto rec = forge::InputRecording::Load(recording, error);
    if (!rec) {
        result.message = error;
        return result;
    }
    std::string hashesPath = HashesOf(recording);
    auto log = HashLog::Load(hashesPath, error);
    if (!log) {
        result.message = error + " (scripts/rerecord " + recording + " writes it)";
        return result;
    }
    uint64_t last = rec->frames.empty() ? 0 : rec->frames.back().frame;
    if (log->frames.size() != last || (!log->frames.empty() && log->frames.back().frame != last)) {
        result.message = hashesPath + ": holds " + std::to_string(log->frames.size()) + " frames, the recording has " +
                         std::to_string(last) + " (re-record it with scripts/rerecord " + recording + ")";
        return result;
    }
    SceneRun run(contentDir, log->scene, log->seed, std::make_unique<forge::ReplayInput>(std::move(*rec)));
    if (!run) {
        result.message = recording + ": " + run.error();
        return result;
    }
    forge::World& world = run.world();
    std::map<std::string, uint32_t> expected;
    for (const HashLog::Frame& f : log->frames) {
        world.Step();
        for (const auto& [path, hash] : f.changed) expected[path] = hash;
        for (const std::string& path : f.gone) expected.erase(path);
        uint64_t actual = world.StateHash();
        if (world.time().frameCount != f.frame || actual != f.world) {
            result.frames = f.frame;
            result.message = recording + ": frame " + std::to_string(f.frame) + " differs from the recorded run (state " +
                             Hex(actual) + ", recorded " + Hex(f.world) + "):\n" +
                             Differences(expected, StateDigest::Objects(world)) +
                             "If the change is meant, re-record: scripts/rerecord " + recording;
            return result;
        }
    }
    result.ok = true;
    result.frames = last;
    result.message = recording + ": " + std::to_string(last) + " frames replayed as recorded";
    return result;
}

}  // namespace harness
