#pragma once
#include <string>

namespace forge {

// How the window opens. The title is the program's to give; the engine has no name of its own
// to put there.
struct WindowOptions {
    std::string title;
    int width = 450;  // window points; portrait 9:16 like the phone the game is made for
    int height = 800;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;  // for tools that only take screenshots
    int msaaSamples = 4;  // 0 for none; falls back to none when the display has no such mode
};

}  // namespace forge
