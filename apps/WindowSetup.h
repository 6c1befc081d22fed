#pragma once

namespace forge {
class World;
}

namespace tapforge {

// Opens the game window with everything that draws and sounds in it: the renderer, the screen
// widgets and the audio device. False when no window could be opened.
bool OpenGameWindow(forge::World& world);

}  // namespace tapforge
