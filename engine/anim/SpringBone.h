#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace forge {

class Transform;

// Lets a chain of transforms swing behind their owner with inertia: a carried tower leans back
// when the carrier starts, overshoots when it stops, and settles. In data:
//     { "type": "SpringBone", "root": {"ref": "Slots"}, "stiffness": 0.15, "damping": 0.25,
//       "gravity": [0, 0, 0], "maxAngle": 25 }
// The chain is `bones` when given, else `root` followed by its descendants depth first: a
// nested chain or a row of siblings (stack slots) both work, but every descendant is a link,
// so hang nothing else under the root (or list the links in `bones`). The first node is the anchor and is never
// moved; every other node is a point mass pulled towards its rest offset from the node before
// it (as the anchor carries it), kept at its rest distance from that node, and turned to lean
// the way it swings.
//
// stiffness is the share of the gap to rest closed per 1/60 s, damping the share of speed
// lost per 1/60 s, gravity an acceleration in world units per s², maxAngle how far (degrees)
// one link may lean from its rest direction. The rest pose is each
// node's local pose when the spring comes on. Switched off, the chain is put back in its rest
// pose and stays there; switched on again, it starts from rest.
class SpringBone : public Component {
public:
    Ref<Transform> root;
    std::vector<Ref<Transform>> bones;
    float stiffness = 0.15f;
    float damping = 0.25f;
    Vector3 gravity{0, 0, 0};
    float maxAngle = 25;  // degrees a link may lean away from its rest direction

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The nodes it moves, anchor first (empty before the first enable).
    size_t ChainLength() const { return nodes.size(); }

    template <class V>
    void Reflect(V& v) {
        v("root", root);
        v("bones", bones);
        v("stiffness", stiffness);
        v("damping", damping);
        v("gravity", gravity);
        v("maxAngle", maxAngle);
    }

private:
    struct Node {
        Ref<Transform> transform;
        Vector3 restLocalPosition;
        Quaternion restLocalRotation;
        float restLength = 0;  // from the node before it
        Vector3 position{0, 0, 0};
        Vector3 previous{0, 0, 0};
    };
    void Capture();
    void PutAtRest();
    void StartFromRest();

    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    std::vector<Node> nodes;
    std::vector<Pose> rigid;  // scratch, kept to avoid a per-frame allocation
};

}  // namespace forge
