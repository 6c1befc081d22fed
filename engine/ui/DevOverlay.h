#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace forge {

class World;

// The developer overlay (F1 in the window): frame time, object count and time scale, the
// navmesh switch (when the world navigates), the scene
// tree, and the selected object's name, tag, layer, active switch, transform and components
// with every reflected field editable in place. Must be drawn inside an ImGui frame.
class DevOverlay {
public:
    void Draw(World& world);
    void Select(GameObject* object);
    GameObject* Selected() const { return selected.Get(); }
    // Frame time averaged over the last frames, in seconds.
    float AverageFrameTime() const { return averageFrame; }
    // Fields edited through the inspector since the overlay was made.
    int EditCount() const { return edits; }

private:
    void DrawNode(GameObject& object, int depth);
    void DrawInspector(GameObject& object);

    Ref<GameObject> selected;
    float averageFrame = 0;
    int edits = 0;
    int shownNodes = 0;
};

}  // namespace forge
