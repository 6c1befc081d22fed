#pragma once
// A component that writes each hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace probe {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public forge::Component {
public:
    std::string label = "p";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* hook) { Journal().push_back(label + "." + hook); }
    template <class V>
    void Reflect(V& v) {
        v("label", label);
    }
};

// Only Start: never joins the per-frame lists.
class Quiet : public forge::Component {
public:
    void Start() override { Journal().push_back("Quiet.Start"); }
};

}  // namespace probe
