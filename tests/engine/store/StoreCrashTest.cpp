// A writer process is killed with SIGKILL at random moments while it saves values; after each
// kill the file must pass SQLite's integrity check and hold every value whose Set had returned.
//
// FORGE_CRASH_ITERATIONS sets the number of kills (200 by default; scripts/store-crash-test runs
// 1000). FORGE_CRASH_SEED replays the delays of an earlier run (the seed is printed).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "TempFolder.h"
#include "engine/store/KeyValueStore.h"

namespace forge {
namespace {

using Clock = std::chrono::steady_clock;

// The writer's n-th Set, the same in both processes: ints and strings over a few keys, so that
// most Sets replace a value an earlier one wrote.
struct Write {
    std::string key;
    StoredValue value;
};

Write WriteAt(long n) {
    if (n % 3 == 2) return {"str" + std::to_string(n % 5), "it's \"" + std::to_string(n) + "\" ✓"};
    return {"int" + std::to_string(n % 7), static_cast<int>(n)};
}

std::string Text(const StoredValue& value) { return StoredEntry{"", value}.ValueText(); }

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Runs in the child: opens the store and saves values until killed, writing "key value" to the
// pipe after each Set has returned. Never returns into the test framework.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int out, long first) {
    KeyValueStore::OpenResult opened = KeyValueStore::Open(file);
    if (!opened) _exit(3);
    KeyValueStore& store = *opened.store;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(10);  // in case nobody kills us
    for (long n = first;; ++n) {
        const Write write = WriteAt(n);
        if (const int* i = std::get_if<int>(&write.value))
            store.SetInt(write.key, *i);
        else
            store.SetString(write.key, std::get<std::string>(write.value));
        const std::string line = write.key + " " + Text(write.value) + "\n";
        for (size_t done = 0; done < line.size();) {
            const ssize_t wrote = ::write(out, line.data() + done, line.size() - done);
            if (wrote <= 0) _exit(4);
            done += static_cast<size_t>(wrote);
        }
        if (store.UnsavedCount() > 0) _exit(5);  // a write failed: not what this test is about
        if (n % 256 == 0 && Clock::now() > giveUp) _exit(6);
    }
}

// Reads what the writer reported until `deadline`, or until the pipe closes when there is none.
void ReadReports(int in, std::string& into, std::optional<Clock::time_point> deadline) {
    char buffer[65536];
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return;
            timeout = static_cast<int>(left.count());
        }
        pollfd wait{in, POLLIN, 0};
        if (poll(&wait, 1, timeout) <= 0) continue;
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0) return;
        into.append(buffer, static_cast<size_t>(got));
    }
}

// Reads until the writer has reported its first Set (or the deadline passes), so a kill timed
// from there lands among writes however slowly a loaded machine starts the child.
void ReadFirstReport(int in, std::string& into, Clock::time_point deadline) {
    char buffer[65536];
    while (into.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        pollfd wait{in, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0) return;
        into.append(buffer, static_cast<size_t>(got));
    }
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        while (sqlite3_step(check) == SQLITE_ROW) {
            if (!result.empty()) result += "; ";
            result += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result;
}

TEST(StoreCrash, KilledWritersLoseNoReturnedSet) {
    const long iterations = EnvNumber("FORGE_CRASH_ITERATIONS", 200);
    const unsigned seed = static_cast<unsigned>(EnvNumber("FORGE_CRASH_SEED", std::random_device{}()));
    std::printf("crash test: %ld kills, FORGE_CRASH_SEED=%u\n", iterations, seed);
    std::mt19937 random(seed);
    // Long enough for the child to open the store and get through some Sets, short enough that
    // many kills land in the middle of a write or a checkpoint, and 1000 kills fit in ~20 s.
    std::uniform_int_distribution<int> delayMicros(0, 12'000);

    test::TempFolder folder;
    const std::filesystem::path file = folder / "save.db";
    std::map<std::string, std::string> expected;  // what the file must hold, as text
    long next = 0, reported = 0, killsAmongWrites = 0;

    for (long iteration = 0; iteration < iterations; ++iteration) {
        SCOPED_TRACE("kill " + std::to_string(iteration));
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20);  // so the writer rarely waits on the pipe
        const long first = next;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            RunWriter(file, pipeEnds[1], first);
        }
        close(pipeEnds[1]);

        // Kills timed from the fork also hit the open and the first write; every other kill is
        // timed from the first reported Set, so half of them surely land among writes.
        std::string reports;
        if (iteration % 2 == 1) ReadFirstReport(pipeEnds[0], reports, Clock::now() + std::chrono::seconds(10));
        ReadReports(pipeEnds[0], reports, Clock::now() + std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ReadReports(pipeEnds[0], reports, std::nullopt);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        // Every complete line is a Set that returned; they come in the writer's order.
        if (reports.find('\n') != std::string::npos) ++killsAmongWrites;
        size_t start = 0;
        for (size_t end; (end = reports.find('\n', start)) != std::string::npos; start = end + 1) {
            const Write write = WriteAt(next);
            ASSERT_EQ(reports.substr(start, end - start), write.key + " " + Text(write.value));
            expected[write.key] = Text(write.value);
            ++next;
            ++reported;
        }

        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(reported, 0) << "values were reported but there is no file";
            continue;  // killed before the first open got as far as creating it
        }
        ASSERT_EQ(IntegrityCheck(file), "ok");
        KeyValueStore::OpenResult opened = KeyValueStore::Open(file);
        ASSERT_TRUE(opened) << opened.error;

        std::map<std::string, std::string> found;
        for (const StoredEntry& entry : opened.store->Entries()) found[entry.key] = entry.ValueText();
        opened.store.reset();

        // The Set in flight when the kill came may or may not have reached the file: the key
        // holds either its last reported value (or nothing) or the value being written.
        const Write inFlight = WriteAt(next);
        const auto was = expected.find(inFlight.key);
        const auto is = found.find(inFlight.key);
        if (is == found.end()) {
            ASSERT_TRUE(was == expected.end()) << inFlight.key << " lost its value " << was->second;
        } else {
            if (is->second != Text(inFlight.value)) {
                ASSERT_TRUE(was != expected.end() && was->second == is->second)
                    << inFlight.key << " holds " << is->second;
            }
            expected[inFlight.key] = is->second;
        }
        ASSERT_EQ(found, expected);
    }
    std::printf("crash test: %ld Sets reported before %ld kills, %ld kills after a reported Set\n", reported,
                iterations, killsAmongWrites);
    EXPECT_GE(killsAmongWrites, iterations / 2) << "the writer hardly got to write before each kill";
}

}  // namespace
}  // namespace forge
