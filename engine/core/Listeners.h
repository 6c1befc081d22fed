#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.h"

namespace forge {

class Component;

// One class-wide event a component class listens to, with how to join and leave it.
struct ListenEntry {
    Event* event = nullptr;
    std::function<void(Component&)> subscribe;
    std::function<void(Component&)> unsubscribe;
};

// What a component class hands to its static Listen: one call per event it listens to.
//     static void Listen(forge::Listeners<LevelSystemManager>& on) {
//         on(GameManager::onMainMenu, &LevelSystemManager::MainMenu);
//     }
// The World subscribes every declared callback, in declared order, right before the
// component's OnEnable, and unsubscribes them right after its OnDisable (which destruction of
// a live component runs too). So a component hears its events exactly while it is enabled on
// an active object, and no subscription can outlive it.
template <class T>
class Listeners {
public:
    explicit Listeners(std::vector<ListenEntry>& out) : out(out) {}

    void operator()(Event& event, void (T::*member)()) {
        Event* e = &event;
        out.push_back(ListenEntry{
            e,
            [e, member](Component& c) { e->Subscribe(static_cast<T*>(&c), member); },
            [e, member](Component& c) { e->Unsubscribe(static_cast<T*>(&c), member); },
        });
    }

private:
    std::vector<ListenEntry>& out;
};

template <class T>
concept Listening = requires(Listeners<T>& on) { T::Listen(on); };

}  // namespace forge
