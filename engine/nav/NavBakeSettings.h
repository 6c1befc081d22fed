#pragma once

namespace forge {

// How the level is turned into a navmesh: the voxel grid and the agent it is made for.
struct NavBakeSettings {
    float cellSize = 0.25f;     // horizontal voxel size, metres
    float cellHeight = 0.2f;    // vertical voxel size
    float agentHeight = 2.0f;   // clearance an agent needs
    float agentRadius = 0.4f;   // walls and obstacles are kept this far from the walkable area
    float maxClimb = 0.4f;      // steps an agent walks up
    float maxSlope = 45.0f;     // degrees

    bool operator==(const NavBakeSettings&) const = default;
};

}  // namespace forge
