#pragma once

namespace forge {

// The size of the drawable area in pixels. Headless worlds keep the size from their settings;
// the window updates it when it is resized. Screen positions have their origin bottom-left.
struct ScreenState {
    int width = 450;
    int height = 800;
    float dpiScale = 1.0f;  // drawable pixels per window point
};

struct Screen {
    static int Width();
    static int Height();
    static float DpiScale();
};

}  // namespace forge
