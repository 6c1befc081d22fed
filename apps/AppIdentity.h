#pragma once
#include <string_view>

namespace tapforge {

// What makes this program itself rather than the engine under it: the engine takes these as
// parameters and names no product of its own.
struct AppIdentity {
    // The folder of the saves under the user's data folder ($XDG_DATA_HOME/tapforge).
    static constexpr std::string_view kName = "tapforge";
    // The first word of a recording's first line ("tapforge-input 1").
    static constexpr std::string_view kRecordingFormat = "tapforge-input";
};

}  // namespace tapforge
