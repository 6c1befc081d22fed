#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace forge {

enum class LogLevel { Debug, Info, Warning, Error };

// Where log lines go besides spdlog. The World owns one; tests read its lines, because the
// game's log lines ("NO CLIP", "Pool With tage ...") are behaviour other code and tests rely on.
//
// The sink keeps the latest lines only: a level logs a line per bullet put away, so a long
// session would otherwise grow without end. Once `kKept` * 2 lines are held, the oldest `kKept`
// go in one move. Lines are also numbered from the first ever written, so a reader that goes
// through new lines only keeps its place across a drop.
class LogSink {
public:
    static constexpr size_t kKept = 32768;

    void Write(LogLevel level, std::string_view text);
    // The lines still held, oldest first.
    const std::vector<std::string>& Lines() const { return lines; }
    // How many lines were ever written, and how many of the oldest are no longer held: the
    // lines held are numbers Dropped() to Written() - 1.
    size_t Written() const { return dropped + lines.size(); }
    size_t Dropped() const { return dropped; }
    // Line `number` (counted from the first ever written) and its level; the line must still
    // be held.
    const std::string& Line(size_t number) const { return lines.at(number - dropped); }
    LogLevel LevelOf(size_t number) const { return levels.at(number - dropped); }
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
    size_t dropped = 0;
};

void Log(std::string_view text);
void LogDebug(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Log(LogLevel level, std::string_view text);

// The sink lines go to when no World is running (tools, tests of standalone pieces).
LogSink& FallbackLogSink();

}  // namespace forge
