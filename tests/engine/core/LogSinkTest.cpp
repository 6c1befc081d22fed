#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

using forge::LogLevel;
using forge::LogSink;

namespace {

void WriteNumbered(LogSink& sink, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        sink.Write(i % 7 == 0 ? LogLevel::Error : LogLevel::Info, "line " + std::to_string(i));
}

}  // namespace

// A long session logs a line per bullet put away: the sink must stay bounded, keep the newest
// lines, and keep numbering lines from the first ever written so a reader keeps its place.
TEST(LogSink, KeepsTheNewestLinesOnceFullAndNumbersLinesFromTheFirstEverWritten) {
    LogSink sink;
    const size_t total = 2 * LogSink::kKept + 5;
    WriteNumbered(sink, 0, total);

    EXPECT_EQ(sink.Written(), total);
    EXPECT_LE(sink.Lines().size(), 2 * LogSink::kKept);
    EXPECT_GE(sink.Lines().size(), LogSink::kKept);
    EXPECT_EQ(sink.Dropped() + sink.Lines().size(), total);
    EXPECT_EQ(sink.Lines().back(), "line " + std::to_string(total - 1));
    EXPECT_FALSE(sink.Contains("line 0"));
    for (size_t n : {sink.Dropped(), sink.Dropped() + 1, total - 1}) {
        EXPECT_EQ(sink.Line(n), "line " + std::to_string(n));
        EXPECT_EQ(sink.LevelOf(n), n % 7 == 0 ? LogLevel::Error : LogLevel::Info) << n;
    }
    EXPECT_THROW((void)sink.Line(sink.Dropped() - 1), std::out_of_range);
}

TEST(LogSink, AReaderOfNewLinesMissesNoneAcrossADropOrAClear) {
    LogSink sink;
    size_t seen = sink.Written();
    size_t errors = 0, read = 0;
    auto readNew = [&] {
        for (; seen < sink.Written(); ++seen, ++read)
            if (sink.LevelOf(seen) == LogLevel::Error) ++errors;
    };
    size_t written = 0;
    for (int round = 0; round < 9; ++round) {
        WriteNumbered(sink, written, LogSink::kKept / 3);
        written += LogSink::kKept / 3;
        readNew();
        if (round == 1) sink.Clear();  // a clear forgets what was read; numbering goes on
    }
    EXPECT_EQ(read, written);
    EXPECT_EQ(errors, (written + 6) / 7);
    EXPECT_GT(sink.Dropped(), 0u);
}
