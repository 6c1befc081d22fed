/*
 * Edits and reads the layer matrix symmetrically; a clear bit means an ignored pair.
 */
#include "engine/physics/LayerMatrix.h"

namespace forge {

namespace {
bool Valid(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

bool LayerMatrix::Set(int layerA, int layerB, bool ignore) {
    if (!Valid(layerA) || !Valid(layerB)) return false;
    auto a = static_cast<size_t>(layerA);
    auto b = static_cast<size_t>(layerB);
    // Set(3, 5, true) clears bit 5 of row 3 and bit 3 of row 5.
    if (ignore) {
        rows[a] &= ~Bit(layerB);
        rows[b] &= ~Bit(layerA);
    } else {
        rows[a] |= Bit(layerB);
        rows[b] |= Bit(layerA);
    }
    return true;
}

bool LayerMatrix::Ignores(int layerA, int layerB) const {
    // Row and Bit wrap at 32, so unchecked, layer 32 would answer for layer 0.
    if (!Valid(layerA) || !Valid(layerB)) return false;
    return (Row(layerA) & Bit(layerB)) == 0;
}

}  // namespace forge
