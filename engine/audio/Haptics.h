#pragma once

namespace forge {

// A short vibration for game code ("a haptic pulse" when money lands or a piece is stacked). It
// goes to the current World's haptics back end: nothing headless, the platform's rumble in a window.
class Haptics {
public:
    static void Pulse();
};

}  // namespace forge
