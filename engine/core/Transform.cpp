#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace forge {

// See the layout note on the fields: the slab's 256-byte class keeps each Transform on
// cache-line boundaries.
static_assert(sizeof(Transform) == 256, "Transform's fields are laid out for 256 bytes");

void Transform::MarkDirty() {
    // Only the node itself is marked: its subtree learns of the change when it next reads its
    // world pose (UpdateWorld compares the parent's version with the one it was composed
    // from). Moving a character's root costs the same whether it has ten bones or a hundred,
    // and posing bones never walks anything.
    dirty = true;
}

uint32_t Transform::Version() const { return UpdateWorld(); }

void Transform::TellAncestorsReachChanged() {
    heldForBound = false;
    for (Transform* t = parentTransform; t; t = t->parentTransform) ++t->boundRevision;
}

namespace {
// Translation · rotation · scale written out: the rotation's columns scaled, the position as
// the last column. The same numbers as multiplying the three matrices, without the two full
// products.
Matrix4 LocalMatrix(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return Matrix4(Vector4(r[0] * s.x, 0.0f), Vector4(r[1] * s.y, 0.0f), Vector4(r[2] * s.z, 0.0f), Vector4(p, 1.0f));
}
}  // namespace

uint32_t Transform::UpdateWorld() const {
    // Most reads find the node and every ancestor current: each clean, and each composed from
    // the version its parent has now. One climb checks that without a call per level; the
    // first node found changed sends the read down the recomposing path.
    for (const Transform* t = this; !t->dirty;) {
        const Transform* p = t->parentTransform;
        if (!p) return version;
        if (p->version != t->composedFrom) break;
        t = p;
    }
    return Recompose();
}

uint32_t Transform::Recompose() const {
    // The world pose is current when the local pose has not changed and the parent's world
    // pose is the one it was composed from. Climbing first keeps the parent current, so a
    // read costs the node's depth, and each changed node is recomposed once however often
    // it is read.
    if (parentTransform) {
        const uint32_t parentNow = parentTransform->Recompose();
        if (!dirty && parentNow == composedFrom) return version;
        worldMatrix = parentTransform->worldMatrix * LocalMatrix(localPos, localRot, localScl);
        worldRot = glm::normalize(parentTransform->worldRot * localRot);
        worldScale = parentTransform->worldScale * localScl;
        composedFrom = parentNow;
    } else {
        if (!dirty) return version;
        worldMatrix = LocalMatrix(localPos, localRot, localScl);
        worldRot = localRot;
        worldScale = localScl;
    }
    dirty = false;
    return ++version;
}

void Transform::SetLocalPosition(const Vector3& p) {
    ReachChanged();
    localPos = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRot = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalUnitRotation(const Quaternion& unit) {
    localRot = unit;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    ReachChanged();
    localScl = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return Vector3(worldMatrix[3]);
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}
Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale;
}
const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(const Vector3& p) {
    ReachChanged();
    // Under a parent at the origin, unturned and unscaled (a pool's holder, a level's root), the
    // world position is the local one: inverting the parent's matrix is spared for every object
    // moved there in world space, such as each bullet in flight every frame.
    if (parentTransform && parentTransform->localToWorldMatrix() != Matrix4(1.0f)) {
        localPos = Vector3(glm::inverse(parentTransform->localToWorldMatrix()) * Vector4(p, 1.0f));
    } else {
        localPos = p;
    }
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    localRot = parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * n) : n;
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    ReachChanged();
    localPos = p;
    localRot = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalPositionAndUnitRotation(const Vector3& p, const Quaternion& unit) {
    localPos = p;
    localRot = unit;
    MarkDirty();
}

Vector3 Transform::forward() const { return rotation() * Vec3::forward; }
Vector3 Transform::right() const { return rotation() * Vec3::right; }
Vector3 Transform::up() const { return rotation() * Vec3::up; }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion r = FromEuler(eulerDegrees);
    if (worldSpace) {
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(localRot * r);
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
    if (!parentTransform) return;
    ReachChanged();  // the old ancestors lose what hung on them
    auto& siblings = parentTransform->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parentTransform->gameObject().StalePlans();
    parentTransform = nullptr;
    dirty = true;  // composed from a parent it no longer has
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parentTransform) return;
    if (newParent && newParent->IsChildOf(*this)) {
        LogError("SetParent: '" + gameObject().name + "' cannot become a child of its own descendant");
        return;
    }
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parentTransform = newParent;
    if (newParent) {
        newParent->children.push_back(this);
        newParent->gameObject().StalePlans();
    }
    if (keepWorldPose) {
        if (newParent) {
            localPos = Vector3(glm::inverse(newParent->localToWorldMatrix()) * Vector4(wp, 1.0f));
            localRot = glm::normalize(glm::inverse(newParent->rotation()) * wr);
            Vector3 ps = newParent->lossyScale();
            localScl = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPos = wp;
            localRot = wr;
            localScl = ws;
        }
    }
    MarkDirty();
    world().OnParentChanged(gameObject());
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    const auto& s = parentTransform->children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    auto& s = parentTransform->children;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parentTransform->gameObject().StalePlans();  // plans keep tree order
}

void Transform::SetAsLastSibling() {
    if (parentTransform) SetSiblingIndex(static_cast<int>(parentTransform->children.size()));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->gameObject().name == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

}  // namespace forge
