#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace forge {

// Which of the 32 layers touch which: row n holds one bit per layer that layer n collides with.
// Rows become Bullet's collision filter masks (the layer bit is the filter group), so ignored
// pairs are dropped by the broadphase and never reach the narrow phase.
class LayerMatrix {
public:
    LayerMatrix() { rows.fill(0xffffffffu); }

    // False for a layer outside 0..31.
    bool Set(int layerA, int layerB, bool ignore);
    bool Ignores(int layerA, int layerB) const;
    uint32_t Row(int layer) const { return rows[static_cast<size_t>(layer & 31)]; }
    static uint32_t Bit(int layer) { return 1u << (layer & 31); }

private:
    std::array<uint32_t, 32> rows;
};

}  // namespace forge
