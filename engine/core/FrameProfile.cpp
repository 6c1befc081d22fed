/*
 * Names the phases, clears the profile and sums the nanoseconds that PhaseClock adds through Add.
 * The name table is indexed by phase, so its order must stay that of the enum.
 */
#include "engine/core/FrameProfile.h"

namespace forge {

const char* FrameProfile::Name(Phase phase) {
    static const char* const names[Count] = {"input",   "starts",  "fixed updates", "physics",
                                             "updates", "routines", "systems",      "late updates",
                                             "render",  "end of frame", "destroys"};
    return phase < Count ? names[phase] : "?";
}

void FrameProfile::Reset() {
    ns.fill(0);
    frames = 0;
}

int64_t FrameProfile::Total() const {
    int64_t sum = 0;
    for (int64_t v : ns) sum += v;
    return sum;
}

}  // namespace forge
