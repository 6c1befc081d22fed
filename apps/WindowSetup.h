#pragma once
#include <string>

namespace forge {
class Content;
class World;
}

namespace tapforge {

// The name on the window's title bar.
inline constexpr const char* kWindowTitle = "tapforge";

// Opens the game window with everything that draws and sounds in it: the renderer, the screen
// widgets with the content folder's fonts, the audio device and haptics. False, with `why`
// saying in one line what was in the way, when no window could be opened; the World then stays
// headless.
bool OpenGameWindow(forge::World& world, forge::Content& content, std::string& why);

}  // namespace tapforge
