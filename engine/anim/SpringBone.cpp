#include "engine/anim/SpringBone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace forge {

namespace {
void DepthFirst(Transform& t, std::vector<Transform*>& out) {
    out.push_back(&t);
    for (Transform* child : t.Children()) DepthFirst(*child, out);
}

// A rate given per 1/60 s, for a step of `dt` seconds.
float PerStep(float perFrame, float dt) {
    const float keep = 1.0f - std::clamp(perFrame, 0.0f, 1.0f);
    return 1.0f - std::pow(keep, dt * 60.0f);
}
}  // namespace

void SpringBone::Capture() {
    nodes.clear();
    std::vector<Transform*> chain;
    if (!bones.empty()) {
        for (const Ref<Transform>& b : bones)
            if (Transform* t = b.Get()) chain.push_back(t);
    } else if (Transform* r = root.Get()) {
        DepthFirst(*r, chain);
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        Node n;
        n.transform = chain[i];
        n.restLocalPosition = chain[i]->localPosition();
        n.restLocalRotation = chain[i]->localRotation();
        if (i > 0) n.restLength = Distance(chain[i]->position(), chain[i - 1]->position());
        nodes.push_back(n);
    }
}

void SpringBone::PutAtRest() {
    for (Node& n : nodes) {
        if (Transform* t = n.transform.Get()) {
            t->SetLocalPosition(n.restLocalPosition);
            t->SetLocalRotation(n.restLocalRotation);
        }
    }
}

void SpringBone::StartFromRest() {
    PutAtRest();
    for (Node& n : nodes)
        if (Transform* t = n.transform.Get()) n.position = n.previous = t->position();
}

void SpringBone::OnEnable() {
    // Switching off put the chain back at rest, so its pose now is the rest pose (and one the
    // game rearranged while the spring was off is taken as the new rest).
    Capture();
    StartFromRest();
}

void SpringBone::OnDisable() { PutAtRest(); }

void SpringBone::LateUpdate() {
    const float dt = Time::DeltaTime();
    if (nodes.size() < 2 || dt <= 0) return;
    Transform* anchor = nodes[0].transform.Get();
    if (!anchor) return;
    const float pull = PerStep(stiffness, dt);
    const float keep = 1.0f - PerStep(damping, dt);
    const Vector3 fall = gravity * (dt * dt);

    // The chain as a rigid body carried by the anchor this frame. Each link then springs
    // towards its rigid direction from wherever the node before it swung to: lag adds up
    // towards the tip, so a tower bends rather than tilts as one piece.
    PutAtRest();
    rigid.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        Transform* t = nodes[i].transform.Get();
        rigid[i] = t ? Pose{t->position(), t->rotation()} : (i ? rigid[i - 1] : Pose{anchor->position(), anchor->rotation()});
    }
    nodes[0].position = rigid[0].position;
    for (size_t i = 1; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        const Vector3 before = nodes[i - 1].position;
        const Vector3 restLink = rigid[i].position - rigid[i - 1].position;
        const Vector3 rest = before + restLink;

        Vector3 next = n.position + (n.position - n.previous) * keep + (rest - n.position) * pull + fall;
        if (n.restLength > 1e-6f) {
            const Vector3 reach = next - before;
            const float d = glm::length(reach);
            Vector3 dir = d > 1e-6f ? reach / d : Normalized(restLink);
            // No link bends further than maxAngle from where it stands at rest, so a tall
            // tower stopped hard sways instead of folding over.
            const Vector3 restDir = Normalized(restLink);
            const float angle = glm::degrees(std::acos(std::clamp(glm::dot(dir, restDir), -1.0f, 1.0f)));
            if (angle > maxAngle && angle > 1e-3f) {
                const float limit = std::max(maxAngle, 0.0f);
                dir = Slerp(IdentityRotation(), FromToRotation(restDir, dir), limit / angle) * restDir;
            }
            next = before + dir * n.restLength;
        }
        n.previous = n.position;
        n.position = next;
    }
    // Written root to tip: a nested child is placed after its parent has moved it.
    for (size_t i = 1; i < nodes.size(); ++i) {
        Transform* t = nodes[i].transform.Get();
        if (!t) continue;
        const Vector3 restLink = rigid[i].position - rigid[i - 1].position;
        const Vector3 link = nodes[i].position - nodes[i - 1].position;
        Quaternion lean = IdentityRotation();
        if (glm::dot(restLink, restLink) > 1e-10f && glm::dot(link, link) > 1e-10f) lean = FromToRotation(restLink, link);
        t->SetPositionAndRotation(nodes[i].position, lean * rigid[i].rotation);
    }
}

FORGE_COMPONENT(SpringBone);

}  // namespace forge
