#pragma once
// Components the data tests load from JSON: one with a field of every kind, a receiver of event
// calls with one method per argument type, and a probe that notes its hooks.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/EventList.h"
#include "engine/data/PrefabRef.h"

namespace datatest {

enum class GateType { Additive, Multiplayer = 5 };
FORGE_ENUM(GateType, Additive, Multiplayer);

struct Tuning {
    float speed = 1;
    int count = 2;
    forge::Ref<forge::Transform> anchor;
    template <class V>
    void Reflect(V& v) {
        v("speed", speed);
        v("count", count);
        v("anchor", anchor);
    }
};

// A stand-in for an audio clip: the file's text, loaded through the "testclip" kind.
struct TestClip {
    static constexpr const char* kAssetKind = "testclip";
    std::string text;
};
// Registers the "testclip" loader (files whose text is "bad" fail) and counts its loads.
int& ClipLoads();
void RegisterClipKind();

class TextLabel : public forge::Component {
public:
    std::string text;
    template <class V>
    void Reflect(V& v) {
        v("text", text);
    }
};

class Gate : public forge::Component {
public:
    GateType Type = GateType::Additive;
    int Value = 0;
    int64_t Big = 0;
    float Ratio = 0;
    bool Open = false;
    std::string Title;
    forge::Vector2 Size{0, 0};
    forge::Vector3 Offset{0, 0, 0};
    forge::Vector4 Weights{0, 0, 0, 0};
    forge::Quaternion Turn{1, 0, 0, 0};
    forge::Color Tint = forge::Color::White();
    forge::Ref<TextLabel> Display;
    forge::Ref<forge::GameObject> Partner;
    forge::Ref<forge::Transform> Pivot;
    std::vector<int> Steps;
    std::vector<forge::Ref<forge::GameObject>> Points;
    Tuning Tune;
    forge::PrefabRef Spawn;
    forge::Asset<TestClip> Sound;
    forge::EventList OnOpen;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Value", Value);
        v("Big", Big);
        v("Ratio", Ratio);
        v("Open", Open);
        v("Title", Title);
        v("Size", Size);
        v("Offset", Offset);
        v("Weights", Weights);
        v("Turn", Turn);
        v("Tint", Tint);
        v("Display", Display);
        v("Partner", Partner);
        v("Pivot", Pivot);
        v("Steps", Steps);
        v("Points", Points);
        v("Tune", Tune);
        v("Spawn", Spawn);
        v("Sound", Sound);
        v("OnOpen", OnOpen);
    }
};

class Receiver : public forge::Component {
public:
    std::vector<std::string> calls;
    int total = 1;
    void Ping() { calls.push_back("Ping"); }
    void MultipleBy(int n) {
        total *= n;
        calls.push_back("MultipleBy " + std::to_string(n));
    }
    void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
    void Toggle(bool b) { calls.push_back(std::string("Toggle ") + (b ? "true" : "false")); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Follow(forge::Ref<forge::GameObject> g) { calls.push_back("Follow " + (g ? g->name : std::string("null"))); }
    void Read(forge::Ref<TextLabel> l) { calls.push_back("Read " + (l ? l->text : std::string("null"))); }
    void NotDeclared() { calls.push_back("NotDeclared"); }
    template <class V>
    void Reflect(V& v) {
        v.Method("Ping", &Receiver::Ping);
        v.Method("MultipleBy", &Receiver::MultipleBy);
        v.Method("Scale", &Receiver::Scale);
        v.Method("Toggle", &Receiver::Toggle);
        v.Method("Say", &Receiver::Say);
        v.Method("Follow", &Receiver::Follow);
        v.Method("Read", &Receiver::Read);
    }
};

// Holds an event list and fires it on demand.
class Trigger : public forge::Component {
public:
    forge::EventList OnFire;
    template <class V>
    void Reflect(V& v) {
        v("OnFire", OnFire);
    }
};

std::vector<std::string>& Journal();

// The loader keeps one spare Transform for the life of the process, made the first time a Ref
// is resolved; tests that count live objects make it first so it is not counted as left over.
void MakeLoaderSpares();

// Notes Awake and OnEnable, and what its Refs showed at Awake: every field and Ref of a tree is
// set before the first Awake of the tree runs.
class Probe : public forge::Component {
public:
    std::string label = "p";
    forge::Ref<Gate> watched;
    int watchedValueAtAwake = -1;
    void Awake() override {
        Journal().push_back(label + ".Awake");
        if (watched) watchedValueAtAwake = watched->Value;
    }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    template <class V>
    void Reflect(V& v) {
        v("label", label);
        v("watched", watched);
    }
};

// Only constructible with an argument: cannot be made from data.
class NeedsArgument : public forge::Component {
public:
    explicit NeedsArgument(int) {}
};

}  // namespace datatest
