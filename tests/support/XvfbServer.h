#pragma once
// Window tests run against a display server that they start themselves.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// An X server of its own on a free display, for as long as the test runs.
class XvfbServer {
public:
    bool start() {
        int fds[2];
        if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the number and the newline separately, and dies when the pipe
        // is closed between the two: read up to the newline before closing.
        std::string number;
        while (pid_ > 0 && number.find('\n') == std::string::npos) {
            pollfd wait{fds[0], POLLIN, 0};
            char chunk[16];
            ssize_t got = 0;
            if (::poll(&wait, 1, 5000) != 1 || (got = ::read(fds[0], chunk, sizeof chunk)) <= 0)
                break;
            number.append(chunk, static_cast<size_t>(got));
        }
        ::close(fds[0]);
        bool ok = number.find('\n') != std::string::npos;
        // Appended: GCC 12 at -O3 takes `":" + std::string` for an overlapping copy.
        if (ok) display_ = std::string(":").append(std::to_string(std::atoi(number.c_str())));
        return ok;
    }
    ~XvfbServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs `scenario` in a child process on the server's display and answers what
// it reported: "" when all held. Window code runs in a child because the X
// libraries keep allocations until the process ends, which would count as leaks
// of the test program.
template <typename Scenario>
std::string runOnDisplay(const XvfbServer& server, Scenario&& scenario) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::close(report[0]);
        ::setenv("DISPLAY", server.display().c_str(), 1);
        std::string result = scenario();
        if (!result.empty()) (void)!::write(report[1], result.data(), result.size());
        ::_exit(result.empty() ? 0 : 1);
    }
    ::close(report[1]);
    std::string failure;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failure.empty())
        failure = "the scenario's process failed";
    return failure;
}
