#pragma once
// Window tests run against a display server that they start themselves.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/ChildProcess.h"

// An X server of its own on a free display, for as long as the test runs. Xvfb is found on
// the PATH, so a test of the waiting can put a slow stand-in first.
class XvfbServer {
public:
    // A loaded machine may take many seconds to start the server: the wait ends when it has
    // said its display, when it died, or after a minute.
    static constexpr int startWaitMilliseconds = 60000;

    // True once the server has named its display; otherwise failure() says why.
    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) return fail("no pipe for Xvfb's display number");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return fail("no process for Xvfb");
        }
        // Xvfb writes the number and the newline separately, and dies when the pipe
        // is closed between the two: read up to the newline before closing.
        std::string number;
        bool waitedTooLong = false;
        while (number.find('\n') == std::string::npos) {
            pollfd wait{fds[0], POLLIN, 0};
            char chunk[16];
            ssize_t got = 0;
            if (::poll(&wait, 1, startWaitMilliseconds) != 1) {
                waitedTooLong = true;
                break;
            }
            if ((got = ::read(fds[0], chunk, sizeof chunk)) <= 0) break;
            number.append(chunk, static_cast<size_t>(got));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            const bool notFound = stop() == 127;
            return fail(waitedTooLong ? "Xvfb named no display within a minute"
                        : notFound    ? "no Xvfb on the PATH (scripts/setup.sh installs it)"
                                      : "Xvfb ended before it named a display");
        }
        // Appended: GCC 12 at -O3 takes `":" + std::string` for an overlapping copy.
        display_ = std::string(":").append(std::to_string(std::atoi(number.c_str())));
        return true;
    }
    ~XvfbServer() { stop(); }
    const std::string& failure() const { return failure_; }
    const std::string& display() const { return display_; }

private:
    bool fail(const std::string& why) {
        failure_ = "Xvfb did not start: " + why;
        return false;
    }
    // Ends the server if it still runs; answers its exit status, or -1 when it was ended or
    // never ran.
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

// Runs `scenario` in a child process on the server's display and answers what
// it reported: "" when all held. Window code runs in a child because the X
// libraries keep allocations until the process ends, which would count as leaks
// of the test program.
template <typename Scenario>
std::string runOnDisplay(const XvfbServer& server, Scenario&& scenario) {
    return runInChildProcess([&] {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        return scenario();
    });
}
