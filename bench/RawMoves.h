#pragma once
// The transform share of a raw baseline: every transform a stretch of the engine's own frames
// moved, set again frame by frame to the local pose those frames gave it, through the setters
// the engine's code uses, so their dirty marks and the world poses composed from them later
// are paid as the engine pays them.
//
// The poses are taken beforehand from frames of the same world: for each frame, the transforms
// whose local pose differs from the frame before (the last recorded frame counts as the one
// before the first, as the recording is played round and round). Only those are written, as
// the engine leaves alone what did not move: a squad standing in a gunfight turns only the
// soldiers that shoot, and its characters' bones keep their pose; a squad on the run moves its
// commander, and every bone of a walking character turns each frame.
//
// A character rig's bones are written as the rig writes them (the limbs turned by a unit
// rotation, the hips moved and turned at once); other transforms by the local setter of what
// changed. Transforms the caller moves itself (the bullets, RawShots.h) are left out, with
// everything under them.
//
// The recording can be played onto another world brought to the same moment the same way (a
// recorded input replayed to it), which has the same objects in the same order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/CharacterRig.h"

namespace benchraw {

class RawMoves {
public:
    // Steps `world` `frames` times, noting after each frame the local pose of every transform
    // in it except those under `skip`.
    RawMoves(forge::World& world, int frames, const std::vector<forge::Transform*>& skip) {
        std::unordered_map<const forge::Transform*, How> bones;
        for (forge::CharacterRig* rig : world.FindObjectsOfType<forge::CharacterRig>(true)) {
            for (const forge::Ref<forge::Transform>* b : {&rig->legL, &rig->legR, &rig->armL, &rig->armR})
                if (b->Get()) bones[b->Get()] = How::Limb;
            if (rig->hips.Get()) bones[rig->hips.Get()] = How::Hips;
        }
        const std::unordered_set<const forge::Transform*> skipped(skip.begin(), skip.end());
        std::vector<Watched> watched;
        const auto& objects = world.Objects();
        for (size_t i = 0; i < objects.size(); ++i) {
            forge::Transform* t = &objects[i]->transform();
            if (Under(*t, skipped)) continue;
            auto bone = bones.find(t);
            watched.push_back({t, i, bone == bones.end() ? How::Local : bone->second});
        }
        std::vector<std::vector<Pose>> seen(static_cast<size_t>(frames));
        for (auto& frame : seen) {
            world.Step();
            frame.reserve(watched.size());
            for (const Watched& w : watched)
                frame.push_back({w.tf->localPosition(), w.tf->localRotation(), w.tf->localScale()});
        }
        writes.resize(seen.size());
        for (size_t f = 0; f < seen.size(); ++f) {
            const std::vector<Pose>& before = seen[(f + seen.size() - 1) % seen.size()];
            for (size_t i = 0; i < watched.size(); ++i) {
                const Pose& now = seen[f][i];
                Write w{watched[i].tf, watched[i].object, watched[i].how, now, !SameBits(now.position, before[i].position),
                        !SameBits(now.rotation, before[i].rotation), !SameBits(now.scale, before[i].scale)};
                if (!w.moved && !w.turned && !w.scaled) continue;
                writes[f].push_back(w);
                names.emplace(w.object, w.tf->gameObject().name);
                ++total;
                if (w.how != How::Local) ++bonesTotal;
            }
        }
    }

    // Plays the recording onto `other` from now on: a world at the moment the recording began,
    // reached the same way. With `atFirstFrame`, `other` stands where the first recorded frame
    // left the recorded world, and the first frame writes nothing the first time round.
    void Bind(forge::World& other, bool atFirstFrame = false) {
        skipFirst = atFirstFrame;
        const auto& objects = other.Objects();
        for (auto& frame : writes)
            for (Write& w : frame) {
                if (w.object >= objects.size() || objects[w.object]->name != names.at(w.object)) {
                    std::fprintf(stderr, "RawMoves: the other world does not hold the recorded objects\n");
                    std::abort();
                }
                w.tf = &objects[w.object]->transform();
            }
    }

    // Writes the transforms of the next recorded frame.
    void Step() {
        if (skipFirst) {
            skipFirst = false;
            next = (next + 1) % writes.size();
            return;
        }
        for (const Write& w : writes[next]) {
            forge::Transform& t = *w.tf;
            switch (w.how) {
                case How::Limb: t.SetLocalUnitRotation(w.pose.rotation); break;
                case How::Hips: t.SetLocalPositionAndUnitRotation(w.pose.position, w.pose.rotation); break;
                case How::Local:
                    if (w.moved && w.turned) t.SetLocalPositionAndRotation(w.pose.position, w.pose.rotation);
                    else if (w.moved) t.SetLocalPosition(w.pose.position);
                    else if (w.turned) t.SetLocalRotation(w.pose.rotation);
                    if (w.scaled) t.SetLocalScale(w.pose.scale);
                    break;
            }
        }
        next = (next + 1) % writes.size();
    }

    // Transforms written per frame, on average over the recording, and how many of them are
    // characters' bones.
    double PerFrame() const { return Average(total); }
    double BonesPerFrame() const { return Average(bonesTotal); }

private:
    enum class How { Local, Limb, Hips };
    struct Watched {
        forge::Transform* tf;
        size_t object;  // index in the world's objects
        How how;
    };
    struct Pose {
        forge::Vector3 position;
        forge::Quaternion rotation;
        forge::Vector3 scale;
    };
    struct Write {
        forge::Transform* tf;
        size_t object;
        How how;
        Pose pose;
        bool moved, turned, scaled;
    };

    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    static bool Under(const forge::Transform& t, const std::unordered_set<const forge::Transform*>& set) {
        for (const forge::Transform* p = &t; p; p = p->parent())
            if (set.count(p)) return true;
        return false;
    }
    double Average(size_t n) const {
        return writes.empty() ? 0.0 : static_cast<double>(n) / static_cast<double>(writes.size());
    }

    std::vector<std::vector<Write>> writes;
    std::unordered_map<size_t, std::string> names;  // of the objects written, to check a Bind
    size_t next = 0;
    bool skipFirst = false;
    size_t total = 0, bonesTotal = 0;
};

}  // namespace benchraw
