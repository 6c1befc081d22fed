#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace forge {

enum class LogLevel { Debug, Info, Warning, Error };

// Where log lines go besides spdlog. The World owns one; tests read its lines, because the
// game's log lines ("NO CLIP", "Pool With tage ...") are behaviour other code and tests rely on.
class LogSink {
public:
    void Write(LogLevel level, std::string_view text);
    const std::vector<std::string>& Lines() const { return lines; }
    // The level of line `index` of Lines(), so a reader can go through new lines only.
    LogLevel LevelOf(size_t index) const { return levels.at(index); }
    // Lines at or above a level, in order.
    std::vector<std::string> LinesAtLeast(LogLevel level) const;
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();
    // Print lines to the console as well (the app's --log flag).
    bool echo = false;

private:
    std::vector<std::string> lines;
    std::vector<LogLevel> levels;
};

void Log(std::string_view text);
void LogDebug(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Log(LogLevel level, std::string_view text);

// The sink lines go to when no World is running (tools, tests of standalone pieces).
LogSink& FallbackLogSink();

}  // namespace forge
