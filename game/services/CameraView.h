#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace game {

// A named camera set-up kept for level designers: the poses of the rig's holders and zoom
// preset. Nothing reads it while the game runs.
struct CamView {
    std::string ViewName;
    forge::Vector3 MainCameraHolder_Pos{0, 0, 0};
    forge::Vector3 MainCameraHolder_Rot{0, 0, 0};
    forge::Vector3 InitPosHolder_Pos{0, 0, 0};
    forge::Vector3 InitPosHolder_Rot{0, 0, 0};
    forge::Vector3 ZoomIn_Pos{0, 0, 0};
    forge::Vector3 ZoomIn_Rot{0, 0, 0};
    forge::Vector3 CamDistancePos{0, 0, 0};
    float ZoomDistance = 0;
    float MaxDistance = 10;

    template <class V>
    void Reflect(V& v) {
        v("ViewName", ViewName);
        v("MainCameraHolder_Pos", MainCameraHolder_Pos);
        v("MainCameraHolder_Rot", MainCameraHolder_Rot);
        v("InitPosHolder_Pos", InitPosHolder_Pos);
        v("InitPosHolder_Rot", InitPosHolder_Rot);
        v("ZoomIn_Pos", ZoomIn_Pos);
        v("ZoomIn_Rot", ZoomIn_Rot);
        v("CamDistancePos", CamDistancePos);
        v("ZoomDistance", ZoomDistance);
        v("MaxDistance", MaxDistance);
    }
};

// The designer's list of camera views, carried in data only.
class CameraView : public forge::Component {
public:
    std::vector<CamView> camViews;

    template <class V>
    void Reflect(V& v) {
        v("camViews", camViews);
    }
};

}  // namespace game
