#pragma once
// Gives window tests an X display: the one in DISPLAY when there is one, else a private Xvfb
// started for this test program (on a free display number that Xvfb picks itself) and ended
// when the program exits.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace rendertest {

class XvfbServer {
public:
    // True when a display is usable; `why` says what went wrong otherwise.
    static bool Ensure(std::string& why) {
        static XvfbServer server;
        why = server.failure;
        return server.failure.empty();
    }

private:
    XvfbServer() {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) return;
        int fds[2];
        if (pipe(fds) != 0) {
            failure = "cannot make a pipe for Xvfb";
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, STDERR_FILENO);
                dup2(devnull, STDOUT_FILENO);
            }
            std::string fd = std::to_string(fds[1]);
            // -noreset: by default the server resets when its last client leaves, and on a loaded
            // machine it was then found gone (its display pipe is closed on this side by then),
            // so a test that closes its window and opens another had no display for the second.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            failure = "cannot fork for Xvfb";
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        char c;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            ssize_t n = read(fds[0], &c, 1);
            if (n == 1) {
                if (c == '\n') break;
                number += c;
                continue;
            }
            if (n == 0) break;  // Xvfb went away
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        close(fds[0]);
        if (number.empty()) {
            failure = "Xvfb could not be started (is the xvfb package installed?)";
            Stop();
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~XvfbServer() { Stop(); }
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    pid_t pid = -1;
    std::string failure;
};

}  // namespace rendertest
