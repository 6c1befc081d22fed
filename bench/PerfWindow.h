#pragma once
// Lets a profiler see only the timed frames of a benchmark that spends most of its run getting
// a scene to its moment (a recording replayed up to it). With FORGE_PERF_CTL and FORGE_PERF_ACK
// naming the control and answer fifos of a profiler started disabled, the timed loop turns it
// on while it runs, waiting for each answer so that no set-up or tear-down leaks in:
//
//   mkfifo /tmp/ctl /tmp/ack
//   FORGE_PERF_CTL=/tmp/ctl FORGE_PERF_ACK=/tmp/ack perf record -D -1 --control=fifo:/tmp/ctl,/tmp/ack ... -- bench
//
// Without the variables it does nothing.
#include <cstdio>
#include <cstdlib>

namespace benchperf {

class Window {
public:
    Window() { Say("enable"); }
    ~Window() { Say("disable"); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    static std::FILE* Open(const char* variable, const char* mode) {
        const char* path = std::getenv(variable);
        return path ? std::fopen(path, mode) : nullptr;
    }
    // Opened once and kept: the profiler stops listening when the writer closes the fifo.
    static void Say(const char* what) {
        static std::FILE* fifo = Open("FORGE_PERF_CTL", "w");
        static std::FILE* ack = Open("FORGE_PERF_ACK", "r");
        if (!fifo || !ack) return;
        std::fprintf(fifo, "%s\n", what);
        std::fflush(fifo);
        char answer[16];
        if (!std::fgets(answer, sizeof answer, ack)) return;
    }
};

}  // namespace benchperf
