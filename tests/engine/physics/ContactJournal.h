#pragma once
// Small helpers for the physics tests: a component that writes every contact it hears into a
// shared journal, a mover, and a world whose frames are exactly one physics step long.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

using namespace forge;

// One frame = one physics step of 0.02 s, so a test can count steps as frames.
inline WorldSettings StepFrames() {
    WorldSettings s;
    s.frameTime = 0.02f;
    s.fixedDeltaTime = 0.02f;
    return s;
}

// Lines like "Bullet TriggerEnter Capsule1" (receiver, hook, other object).
class ContactLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(Collider&)> onTriggerEnter;
    std::function<void(Collision&)> onCollisionEnter;
    std::vector<Collision> collisions;  // every Collision received, in order

    void OnTriggerEnter(Collider& other) override {
        Note("TriggerEnter", other.gameObject());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other.gameObject()); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other.gameObject()); }
    void OnCollisionEnter(Collision& c) override {
        Note("CollisionEnter", *c.gameObject);
        collisions.push_back(c);
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionStay(Collision& c) override {
        Note("CollisionStay", *c.gameObject);
        collisions.push_back(c);
    }
    void OnCollisionExit(Collision& c) override {
        Note("CollisionExit", *c.gameObject);
        collisions.push_back(c);
    }

private:
    void Note(const char* hook, const GameObject& other) {
        if (journal) journal->push_back(gameObject().name + " " + hook + " " + other.name);
    }
};

// Moves its object by `velocity` every physics step, as game code moves a bullet.
class Mover : public Component {
public:
    Vector3 velocity{0, 0, 0};
    void FixedUpdate() override { transform().SetPosition(transform().position() + velocity * Time::DeltaTime()); }
};

inline std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& receiver) {
    std::vector<std::string> out;
    for (const std::string& line : journal)
        if (line.rfind(receiver + " ", 0) == 0) out.push_back(line);
    return out;
}

inline int Count(const std::vector<std::string>& journal, const std::string& line) {
    int n = 0;
    for (const std::string& l : journal) n += l == line;
    return n;
}

}  // namespace physicstest
