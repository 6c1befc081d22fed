/*
 * Generates input events frame by frame from a seeded random generator. Poll is a small state
 * machine: it releases a pending key, then continues the hold or drag under way, counts down a
 * pause, or has StartSomething pick the next act. `framesLeft` is the timer for all of these. Poll
 * ignores the frame number and advances on each call, so it has to be called once per frame. The
 * order and number of random draws decide what a seed plays; changing either changes the input a
 * seed produces.
 */
#include "harness/Monkey.h"

#include <algorithm>
#include <array>

namespace harness {

namespace {

using forge::InputEvent;
using forge::Key;

// The development keys most of the time; now and then any other key.
constexpr std::array kDevKeys = {Key::S, Key::A, Key::Q, Key::T};
constexpr std::array kOtherKeys = {Key::Space, Key::Return, Key::Escape, Key::Left, Key::Right, Key::Up,
                                   Key::Down, Key::F1, Key::W, Key::D, Key::Alpha1};

InputEvent Pointer(InputEvent::Type type, forge::Vector2 p) {
    InputEvent e;
    e.type = type;
    e.position = p;
    return e;
}

InputEvent KeyEvent(InputEvent::Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

}  // namespace

Monkey::Monkey(uint64_t seed, forge::Vector2 screen) : rng(seed), screen(screen) {}

forge::Vector2 Monkey::RandomPoint() {
    // A little past the edges too: a finger may leave the screen.
    return {rng.Range(-10.0f, screen.x + 10.0f), rng.Range(-10.0f, screen.y + 10.0f)};
}

void Monkey::StartSomething(std::vector<InputEvent>& out) {
    // Taps get 45 of the 100 values, holds 15, drags 25 and keys 15, of which 10 go to kDevKeys.
    int pick = rng.Range(0, 100);
    if (pick < 45) {  // a tap
        forge::Vector2 p = RandomPoint();
        out.push_back(Pointer(InputEvent::Type::PointerDown, p));
        out.push_back(Pointer(InputEvent::Type::PointerUp, p));
        ++taps;
        framesLeft = rng.Range(0, 12);
    } else if (pick < 60) {  // a hold in one place
        at = RandomPoint();
        out.push_back(Pointer(InputEvent::Type::PointerDown, at));
        hand = Hand::Holding;
        framesLeft = rng.Range(5, 120);
        ++holds;
    } else if (pick < 85) {  // a drag: joystick steering and swipes
        at = RandomPoint();
        forge::Vector2 to = RandomPoint();
        framesLeft = rng.Range(3, 180);
        // framesLeft is at least 3 here, so the division is defined. From x 10 to x 100 in 3
        // frames the step is 30, and Poll sends moves at 40, 70 and 100, then the release at 100.
        step = (to - at) / static_cast<float>(framesLeft);
        out.push_back(Pointer(InputEvent::Type::PointerDown, at));
        hand = Hand::Dragging;
        ++drags;
    } else {  // a key
        Key k = pick < 95 ? kDevKeys[static_cast<size_t>(rng.Range(0, static_cast<int>(kDevKeys.size())))]
                          : kOtherKeys[static_cast<size_t>(rng.Range(0, static_cast<int>(kOtherKeys.size())))];
        out.push_back(KeyEvent(InputEvent::Type::KeyDown, k));
        // The hand stays Idle after a key. The release comes first in the next Poll, which may
        // start a new act at once if framesLeft is 0.
        keyUp = k;
        ++keys;
        framesLeft = rng.Range(0, 20);
    }
}

void Monkey::Poll(uint64_t, std::vector<InputEvent>& out) {
    if (keyUp != Key::None) {
        out.push_back(KeyEvent(InputEvent::Type::KeyUp, keyUp));
        keyUp = Key::None;
    }
    switch (hand) {
        case Hand::Holding:
            if (--framesLeft <= 0) {
                out.push_back(Pointer(InputEvent::Type::PointerUp, at));
                hand = Hand::Idle;
                framesLeft = rng.Range(0, 12);
            }
            return;
        case Hand::Dragging:
            at += step;
            out.push_back(Pointer(InputEvent::Type::PointerMove, at));
            if (--framesLeft <= 0) {
                out.push_back(Pointer(InputEvent::Type::PointerUp, at));
                hand = Hand::Idle;
                framesLeft = rng.Range(0, 12);
            }
            return;
        case Hand::Idle:
            if (framesLeft > 0) {
                --framesLeft;
                return;
            }
            StartSomething(out);
            return;
    }
}

}  // namespace harness
