#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace forge {

// Position, rotation and scale of a GameObject relative to its parent. The world pose is
// derived on demand and cached; changing a transform marks only itself, and a descendant
// notices on its next read that an ancestor's pose moved on.
class Transform final : public Component {
public:
    // Asks the cache for the lines a world-pose read touches, for loops over many transforms.
    friend void PrefetchPose(const Transform& t) {
        const char* p = reinterpret_cast<const char*>(&t);
        for (size_t line = 0; line < sizeof(Transform); line += 64) __builtin_prefetch(p + line);
    }
    // The same for a loop that only reads and sets local poses (a rig posing its bones): the
    // one line that holds them and the dirty flag, for writing.
    friend void PrefetchLocalPose(const Transform& t) { __builtin_prefetch(&t.localRot, 1); }

    // Local pose.
    const Vector3& localPosition() const { return localPos; }
    const Quaternion& localRotation() const { return localRot; }
    const Vector3& localScale() const { return localScl; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    // The same for a rotation already of unit length (as glm::normalize leaves it), stored bit
    // for bit: a caller that sets the same rotation each frame can tell by comparing it with
    // localRotation() that nothing changed, and normalizing twice would not keep every bit.
    void SetLocalUnitRotation(const Quaternion& unit);
    // The same with a position, for a node whose offset moves only within what bounds held on
    // it allow (a rig's hips, within a stride and a hop): the move is not told to them.
    void SetLocalPositionAndUnitRotation(const Vector3& p, const Quaternion& unit);
    Vector3 localEulerAngles() const { return ToEuler(localRot); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vec3::up);

    // Hierarchy.
    Transform* parent() const { return parentTransform; }
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    size_t childCount() const { return children.size(); }
    Transform& GetChild(size_t index) const { return *children.at(index); }
    const std::vector<Transform*>& Children() const { return children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A descendant by name or by a path of names ("Body/Head").
    Transform* Find(std::string_view path) const;

    // Grows whenever the world pose changes (its own or an ancestor's); physics compares it to
    // know when a body was moved by hand. Reading it brings a child's world pose up to date.
    uint32_t Version() const;

    // For bounds kept in an ancestor's space, such as a hat's or a weapon's reach from the
    // character it hangs on: a node whose offset from its parent and scale such a bound was
    // made from is held, and when either changes, or the node changes parent, every ancestor's
    // BoundRevision grows (the node is then let go until held again). Turning a node changes
    // no reach and tells nothing.
    void HoldForBound() { heldForBound = true; }
    uint32_t BoundRevision() const { return boundRevision; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    // A held node's offset, scale or parent is about to change or has changed.
    void ReachChanged() {
        if (heldForBound) [[unlikely]] TellAncestorsReachChanged();
    }
    void TellAncestorsReachChanged();
    // Brings the world pose up to date and returns its version.
    uint32_t UpdateWorld() const;
    // The same by recomposing from the root down what changed.
    uint32_t Recompose() const;
    void DetachFromParent();

    // Laid out by use, a cache line each after the Component's own: what a read checks and
    // the local pose; the world matrix; the rest of the world pose and the children. A read of
    // a clean node touches one line, a recomposition three, and copies made one after another
    // sit one after another (the slab hands out 256-byte blocks on 64-byte boundaries).
    Transform* parentTransform = nullptr;
    mutable bool dirty = true;  // the local pose changed since the world pose was composed
    bool childrenToSqueeze = false;  // children being freed leave the list in one pass
    bool heldForBound = false;       // a bound in an ancestor's space relies on this node's reach
    mutable uint32_t version = 0;       // grows with every recomposed world pose
    mutable uint32_t composedFrom = 0;  // the parent's version the world pose was made from
    Vector3 localPos{0, 0, 0};
    Quaternion localRot{1, 0, 0, 0};
    Vector3 localScl{1, 1, 1};
    uint32_t boundRevision = 0;  // grows when a held node below changes its reach
    alignas(16) mutable Matrix4 worldMatrix{1.0f};
    mutable Quaternion worldRot{1, 0, 0, 0};
    mutable Vector3 worldScale{1, 1, 1};
    std::vector<Transform*> children;
};

}  // namespace forge
