/*
 * Replays recorded input in a fresh SceneRun and either writes the state hash of each frame or
 * compares it with the stored ones. Record digests the objects before the first step and after
 * each one, and feeds the differences to HashLog. Check compares only hashes, and on the first
 * mismatch plays a second run to find the objects, which Differences turns into text. Both depend
 * on a run being repeatable from the same scene, seed, level and input. Result::ok stays false on
 * each early return, with the reason in `message`.
 */
#include "harness/ReplayGate.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "apps/AppIdentity.h"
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

// Of a chain of objects only the deepest is worth naming: a digest covers what is below it.
std::vector<std::string> Deepest(const std::set<std::string>& paths) {
    std::vector<std::string> out;
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        auto next = std::next(it);
        // The added slash keeps a sibling from passing as a child: UI/Hud is no parent of
        // UI/HudScreen. From UI, UI/Hud and UI/Hud/Text only the last is kept.
        if (next != paths.end() && next->rfind(*it + "/", 0) == 0) continue;  // sorted: a child follows
        out.push_back(*it);
    }
    return out;
}

// Where frame's run differs from the recorded one, told by which objects changed in the frame.
std::string Differences(const std::set<std::string>& recorded, const std::set<std::string>& actual) {
    std::set<std::string> onlyHere, onlyThere, both;
    for (const std::string& p : actual) (recorded.count(p) ? both : onlyHere).insert(p);
    for (const std::string& p : recorded)
        if (!actual.count(p)) onlyThere.insert(p);
    std::vector<std::string> lines;
    for (const std::string& p : Deepest(onlyHere)) lines.push_back("  " + p + ": changed (in the recording it stayed as it was)");
    for (const std::string& p : Deepest(onlyThere)) lines.push_back("  " + p + ": stayed as it was (in the recording it changed)");
    // Objects that changed on one side only are the better clue, so the shared ones are listed
    // only when there are none of those. The heading then takes one of the 12 lines shown, leaving
    // 11 for objects.
    if (lines.empty()) {
        if (both.empty())
            return "  no object differs: the difference is in engine state outside the objects (tweens, routines, "
                   "physics, time)\n";
        lines.push_back("  the same objects changed as in the recording, one of them differently:");
        for (const std::string& p : Deepest(both)) lines.push_back("    " + p);
    }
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
    auto rec = forge::InputRecording::Load(recording, tapforge::AppIdentity::kRecordingFormat, error);
    if (!rec) {
        result.message = error;
        return result;
    }
    std::string scene = SceneOf(recording);
    if (scene.empty()) {
        result.message = recording + ": a recording lives in a folder named after its scene";
        return result;
    }
    if (rec->scene && *rec->scene != scene) {
        result.message = recording + ": a recording of the scene '" + *rec->scene + "' in the folder of '" + scene + "'";
        return result;
    }
    std::string hashesPath = HashesOf(recording);
    HashLog log;
    log.scene = scene;
    if (seed) {
        log.seed = *seed;
    } else if (std::filesystem::exists(hashesPath)) {
        // An old file that cannot be read is no failure: the seed stays at HashLog's default of 1
        // and the file is written anew below.
        std::string ignored;
        if (auto old = HashLog::Load(hashesPath, ignored)) log.seed = old->seed;
    }
    // `last` and `level` are read now because *rec is moved into the run below and must not be
    // used after that. A recording without frames gives 0, so no step is made and the log holds no
    // frames.
    uint64_t last = rec->frames.empty() ? 0 : rec->frames.back().frame;
    const int level = rec->startLevel.value_or(1);
    SceneRun run(contentDir, scene, log.seed, std::make_unique<forge::ReplayInput>(std::move(*rec)), level);
    if (!run) {
        result.message = recording + ": " + run.error();
        return result;
    }
    forge::World& world = run.world();
    // Taken before the first step, so the first frame is compared with the scene as loaded.
    // `changing` starts empty, so whatever changes in that frame is written as started.
    std::map<std::string, uint32_t> previous = StateDigest::Objects(world);
    std::set<std::string> changing;
    while (world.time().frameCount < last) {
        world.Step();
        std::map<std::string, uint32_t> now = StateDigest::Objects(world);
        log.Add(world.time().frameCount, world.StateHash(), HashLog::Changed(previous, now), changing);
        previous = std::move(now);
    }
    // Saved only after the whole run, so a failed start leaves an earlier hashes file alone.
    if (!log.Save(hashesPath, error)) {
        result.message = error;
        return result;
    }
    result.ok = true;
    result.frames = last;
    result.message = hashesPath + ": " + std::to_string(last) + " frames of " + scene + " level " +
                     std::to_string(level) + " (seed " + std::to_string(log.seed) + ")";
    return result;
}

ReplayGate::Result ReplayGate::Check(const std::string& recording) const {
    Result result;
    std::string error;
    auto rec = forge::InputRecording::Load(recording, tapforge::AppIdentity::kRecordingFormat, error);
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
    // The count alone is not enough: for 3 recorded frames, a log of 1, 2, 4 has the right size
    // but the wrong end.
    if (log->frames.size() != last || (!log->frames.empty() && log->frames.back().frame != last)) {
        result.message = hashesPath + ": holds " + std::to_string(log->frames.size()) + " frames, the recording has " +
                         std::to_string(last) + " (re-record it with scripts/rerecord " + recording + ")";
        return result;
    }
    // The state hash alone is compared each frame; which objects changed is worked out only
    // for the frame that differs, by playing the game again up to it (it is deterministic).
    // A recording that does not say where it starts starts at the first level.
    const int level = rec->startLevel.value_or(1);
    // A copy, because the first run takes *rec and a mismatch needs the same input for a second
    // run.
    forge::InputRecording input = *rec;
    SceneRun run(contentDir, log->scene, log->seed, std::make_unique<forge::ReplayInput>(std::move(*rec)), level);
    if (!run) {
        result.message = recording + ": " + run.error();
        return result;
    }
    forge::World& world = run.world();
    std::set<std::string> recorded;  // what changed in the recorded run's frame
    for (const HashLog::Frame& f : log->frames) {
        world.Step();
        // The log holds only starts and stops, so the full set is rebuilt frame by frame, also for
        // frames that match. After "+ A" and "+ B" in frame 1 and "- A" in frame 2, both frame 2
        // and a frame 3 without object lines give {B}.
        for (const std::string& p : f.started) recorded.insert(p);
        for (const std::string& p : f.stopped) recorded.erase(p);
        uint64_t actual = world.StateHash();
        if (world.time().frameCount != f.frame || actual != f.world) {
            SceneRun again(contentDir, log->scene, log->seed, std::make_unique<forge::ReplayInput>(std::move(input)),
                           level);
            // The loop stops one frame short, so the two digests enclose just the differing step:
            // for frame 5 it ends at 4. Adding 1 on the left avoids the wrap that f.frame - 1
            // would have at 0.
            forge::World& w = again.world();
            while (w.time().frameCount + 1 < f.frame) w.Step();
            std::map<std::string, uint32_t> before = StateDigest::Objects(w);
            w.Step();
            std::set<std::string> changed = HashLog::Changed(before, StateDigest::Objects(w));
            result.frames = f.frame;
            result.message = recording + ": frame " + std::to_string(f.frame) + " differs from the recorded run (state " +
                             Hex(actual) + ", recorded " + Hex(f.world) + "):\n" + Differences(recorded, changed) +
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
