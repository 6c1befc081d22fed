#include "tools/soundgen/SoundRecipes.h"

#include <cctype>
#include <functional>

namespace soundgen {

namespace {

using Filter = Noise::Filter;

// Equal-tempered notes used by the melodic sounds.
constexpr double kC5 = 523.25, kE5 = 659.26, kG5 = 783.99, kC6 = 1046.50, kE6 = 1318.51, kB5 = 987.77;
constexpr double kG4 = 392.00, kDs4 = 311.13;

// A mellow voice for notes: a sine with a little of the 2nd and 3rd harmonic.
const std::vector<double> kWarm = {0.25, 0.12};
// A bell-like voice: a strong octave and a faint twelfth.
const std::vector<double> kBell = {0.45, 0.15, 0.05};

// Shots are heard many times a second: a puff of low noise over a quick falling thump.
SoundSignal Shoot() {
    SoundSignal s(0.12);
    s.Add(Noise{.start = 0, .duration = 0.12, .attack = 0.002, .decay = 0.025, .amplitude = 1.0,
                .filter = Filter::LowPass, .cutoffFrom = 2600, .cutoffTo = 500, .resonance = 0.6, .seed = 11});
    s.Add(Tone{.start = 0, .duration = 0.1, .from = 240, .to = 90, .attack = 0.002, .decay = 0.03, .amplitude = 0.6});
    return s;
}

SoundSignal PowerUp() {
    SoundSignal s(0.36);
    s.Add(Tone{.start = 0, .duration = 0.36, .from = 380, .to = 1250, .attack = 0.02, .decay = 0.22, .amplitude = 1,
               .overtones = kWarm, .vibratoHz = 18, .vibratoDepth = 0.012});
    return s;
}

SoundSignal PowerDown() {
    SoundSignal s(0.38);
    s.Add(Tone{.start = 0, .duration = 0.38, .from = 950, .to = 260, .attack = 0.015, .decay = 0.25, .amplitude = 1,
               .overtones = kWarm, .vibratoHz = 14, .vibratoDepth = 0.015});
    return s;
}

// The classic two-step coin: a short B5 then a ringing E6.
SoundSignal Collect() {
    SoundSignal s(0.26);
    s.Add(Tone{.start = 0, .duration = 0.06, .from = kB5, .to = kB5, .attack = 0.002, .decay = 0.05, .amplitude = 0.8,
               .overtones = kBell});
    s.Add(Tone{.start = 0.05, .duration = 0.21, .from = kE6, .to = kE6, .attack = 0.002, .decay = 0.07, .amplitude = 1,
               .overtones = kBell});
    return s;
}

SoundSignal Click() {
    SoundSignal s(0.04);
    s.Add(Tone{.start = 0, .duration = 0.04, .from = 1700, .to = 1200, .attack = 0.001, .decay = 0.008, .amplitude = 1});
    s.Add(Noise{.start = 0, .duration = 0.02, .attack = 0.0005, .decay = 0.004, .amplitude = 0.5,
                .filter = Filter::BandPass, .cutoffFrom = 3000, .cutoffTo = 3000, .resonance = 1.2, .seed = 23});
    return s;
}

// A bubble: a sine swept quickly upwards as it closes.
SoundSignal Pop() {
    SoundSignal s(0.11);
    s.Add(Tone{.start = 0, .duration = 0.11, .from = 280, .to = 1100, .attack = 0.003, .decay = 0.03, .amplitude = 1,
               .overtones = {0.15}});
    return s;
}

// Low enough to feel soft, with overtones so that a phone's small speaker still gives it body.
SoundSignal Drop() {
    SoundSignal s(0.22);
    s.Add(Tone{.start = 0, .duration = 0.22, .from = 210, .to = 70, .attack = 0.003, .decay = 0.06, .amplitude = 1,
               .overtones = {0.35, 0.1}});
    s.Add(Noise{.start = 0, .duration = 0.08, .attack = 0.001, .decay = 0.015, .amplitude = 0.5,
                .filter = Filter::LowPass, .cutoffFrom = 900, .cutoffTo = 250, .resonance = 0.6, .seed = 37});
    return s;
}

// Two rising notes, a fifth apart: done.
SoundSignal Build() {
    SoundSignal s(0.46);
    s.Add(Tone{.start = 0, .duration = 0.16, .from = kC5, .to = kC5, .attack = 0.004, .decay = 0.09, .amplitude = 0.85,
               .overtones = kWarm});
    s.Add(Tone{.start = 0.13, .duration = 0.33, .from = kG5, .to = kG5, .attack = 0.004, .decay = 0.14, .amplitude = 1,
               .overtones = kWarm});
    return s;
}

// A register: a short mechanical rattle, then a sparkle of high bells.
SoundSignal Cash() {
    SoundSignal s(0.5);
    s.Add(Noise{.start = 0, .duration = 0.05, .attack = 0.001, .decay = 0.012, .amplitude = 0.6,
                .filter = Filter::BandPass, .cutoffFrom = 2500, .cutoffTo = 1800, .resonance = 1.5, .seed = 41});
    const double sparkle[] = {2093.0, 2637.0, 3136.0, 4186.0};
    for (int i = 0; i < 4; ++i) {
        s.Add(Tone{.start = 0.03 + 0.045 * i, .duration = 0.5 - (0.03 + 0.045 * i), .from = sparkle[i], .to = sparkle[i],
                   .attack = 0.002, .decay = 0.09, .amplitude = 0.55, .overtones = {0.2}});
    }
    return s;
}

// C major arpeggio up to the octave, the last note held.
SoundSignal Win() {
    SoundSignal s(0.8);
    const double notes[] = {kC5, kE5, kG5};
    for (int i = 0; i < 3; ++i) {
        s.Add(Tone{.start = 0.11 * i, .duration = 0.16, .from = notes[i], .to = notes[i], .attack = 0.004, .decay = 0.1,
                   .amplitude = 0.8, .overtones = kWarm});
    }
    s.Add(Tone{.start = 0.33, .duration = 0.47, .from = kC6, .to = kC6, .attack = 0.006, .decay = 0.22, .amplitude = 1,
               .overtones = kWarm, .vibratoHz = 6, .vibratoDepth = 0.004});
    s.Add(Tone{.start = 0.33, .duration = 0.47, .from = kE6, .to = kE6, .attack = 0.01, .decay = 0.18, .amplitude = 0.3});
    return s;
}

// Two falling notes, the second sagging a little.
SoundSignal Lose() {
    SoundSignal s(0.62);
    s.Add(Tone{.start = 0, .duration = 0.22, .from = kG4, .to = kG4, .attack = 0.006, .decay = 0.15, .amplitude = 0.9,
               .overtones = kWarm});
    s.Add(Tone{.start = 0.2, .duration = 0.42, .from = kDs4, .to = kDs4 * 0.94, .attack = 0.008, .decay = 0.22,
               .amplitude = 1, .overtones = kWarm, .vibratoHz = 5, .vibratoDepth = 0.006});
    return s;
}

// Water: a band of noise falling in pitch, with a few droplets after it.
SoundSignal Splash() {
    SoundSignal s(0.45);
    s.Add(Noise{.start = 0, .duration = 0.45, .attack = 0.012, .decay = 0.11, .amplitude = 1,
                .filter = Filter::BandPass, .cutoffFrom = 2200, .cutoffTo = 500, .resonance = 0.9, .seed = 53});
    const double drops[][2] = {{0.12, 1400}, {0.19, 1900}, {0.27, 1600}};
    for (const auto& d : drops) {
        s.Add(Tone{.start = d[0], .duration = 0.05, .from = d[1], .to = d[1] * 1.6, .attack = 0.002, .decay = 0.015,
                   .amplitude = 0.18});
    }
    return s;
}

SoundSignal Hit() {
    SoundSignal s(0.14);
    s.Add(Tone{.start = 0, .duration = 0.14, .from = 190, .to = 70, .attack = 0.002, .decay = 0.035, .amplitude = 1});
    s.Add(Noise{.start = 0, .duration = 0.04, .attack = 0.0008, .decay = 0.008, .amplitude = 0.7,
                .filter = Filter::LowPass, .cutoffFrom = 1800, .cutoffTo = 400, .resonance = 0.7, .seed = 67});
    return s;
}

struct Recipe {
    const char* name;
    SoundSignal (*make)();
    double peakDb;  // every sound at -6 dBFS or below; the busiest ones softer
};

const Recipe kRecipes[] = {
    {"Shoot", Shoot, -9},   {"PowerUp", PowerUp, -7}, {"PowerDown", PowerDown, -7}, {"Collect", Collect, -8},
    {"Click", Click, -10},  {"Pop", Pop, -8},         {"Drop", Drop, -6.5},         {"Build", Build, -7},
    {"Cash", Cash, -8},     {"Win", Win, -6.5},       {"Lose", Lose, -6.5},         {"Splash", Splash, -8},
    {"Hit", Hit, -7},
};

}  // namespace

std::vector<SoundRecipes::Sound> SoundRecipes::MakeAll() {
    std::vector<Sound> out;
    for (const Recipe& r : kRecipes) {
        SoundSignal s = r.make();
        s.FadeEdges(0.002, 0.01);
        s.NormalizePeak(r.peakDb);
        std::string file = r.name;
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(Sound{r.name, file + ".wav", std::move(s)});
    }
    return out;
}

std::vector<std::string> SoundRecipes::Names() {
    std::vector<std::string> out;
    for (const Recipe& r : kRecipes) out.push_back(r.name);
    return out;
}

}  // namespace soundgen
