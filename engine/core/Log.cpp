/*
 * Sends each log line to spdlog and then to one LogSink: the running World's, or a shared fallback
 * when no World is current. The sink keeps texts and levels in two parallel vectors that must grow
 * and shrink together, while a count of dropped lines keeps line numbers stable.
 */
#include "engine/core/Log.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/core/World.h"

namespace forge {

void LogSink::Write(LogLevel level, std::string_view text) {
    if (lines.size() >= 2 * kKept) {
        const auto cut = static_cast<std::ptrdiff_t>(lines.size() - kKept);
        // Cutting kKept lines at once shifts the vectors once per 32768 writes instead of on every
        // write.
        lines.erase(lines.begin(), lines.begin() + cut);
        levels.erase(levels.begin(), levels.begin() + cut);
        dropped += static_cast<size_t>(cut);
    }
    lines.emplace_back(text);
    levels.push_back(level);
    if (echo && level != LogLevel::Debug) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

std::vector<std::string> LogSink::LinesAtLeast(LogLevel level) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i)
        if (levels[i] >= level) out.push_back(lines[i]);
    return out;
}

bool LogSink::Contains(std::string_view text) const { return Count(text) > 0; }

// Compares whole held lines, not substrings: "CLIP" does not count a line "NO CLIP".
size_t LogSink::Count(std::string_view text) const {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

void LogSink::Clear() {
    // Cleared lines count as dropped, so Written() never goes back and later lines get fresh
    // numbers.
    dropped += lines.size();
    lines.clear();
    levels.clear();
}

LogSink& FallbackLogSink() {
    static LogSink sink;
    return sink;
}

void Log(LogLevel level, std::string_view text) {
    switch (level) {
        case LogLevel::Debug: spdlog::debug("{}", text); break;
        case LogLevel::Info: spdlog::debug("{}", text); break;
        case LogLevel::Warning: spdlog::warn("{}", text); break;
        case LogLevel::Error: spdlog::error("{}", text); break;
    }
    World* world = World::Current();
    (world ? world->Logs() : FallbackLogSink()).Write(level, text);
}

void Log(std::string_view text) { Log(LogLevel::Info, text); }
void LogDebug(std::string_view text) { Log(LogLevel::Debug, text); }
void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
void LogError(std::string_view text) { Log(LogLevel::Error, text); }

}  // namespace forge
