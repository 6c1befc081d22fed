/*
 * Keeps the sound decoders in one registry and finds them by content or by format name, in
 * registration order, so the first match wins.
 */
#include "engine/audio/SoundDecoders.h"

#include <string_view>

namespace forge {

SoundDecoders& SoundDecoders::Get() {
    // Built on the first call, so registrations made by static initialisers in other source files
    // find it ready whatever their order.
    static SoundDecoders registry;
    return registry;
}

bool SoundDecoders::Add(std::unique_ptr<SoundDecoder> decoder) {
    if (!decoder) return false;
    decoders.push_back(std::move(decoder));
    return true;
}

const SoundDecoder* SoundDecoders::For(std::span<const uint8_t> bytes) const {
    for (const auto& d : decoders)
        if (d->Recognizes(bytes)) return d.get();
    return nullptr;
}

const SoundDecoder* SoundDecoders::Named(std::string_view format) const {
    for (const auto& d : decoders)
        if (format == d->Format()) return d.get();
    return nullptr;
}

std::string SoundDecoders::FormatList() const {
    std::string out;
    for (size_t i = 0; i < decoders.size(); ++i) {
        // Three formats give "A, B or C".
        if (i) out += i + 1 == decoders.size() ? " or " : ", ";
        out += decoders[i]->Format();
    }
    return out.empty() ? "none" : out;
}

}  // namespace forge
