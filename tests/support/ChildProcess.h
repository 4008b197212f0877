#pragma once
// Runs a scenario in a child process of its own: for code whose libraries keep allocations until
// the process ends (they would count as leaks of the test program), or that must not touch the
// test program's own state.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// Everything read from `fd` until every writer has closed it; `fd` is closed then.
inline std::string readToEnd(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

// Runs `scenario` (answering what failed, "" when all held) in a child process and answers what
// it reported; a child that ends otherwise than with its report says so.
template <typename Scenario>
std::string runInChildProcess(Scenario&& scenario) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::close(report[0]);
        const std::string result = scenario();
        if (!result.empty()) (void)!::write(report[1], result.data(), result.size());
        ::_exit(result.empty() ? 0 : 1);
    }
    ::close(report[1]);
    std::string failure = readToEnd(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failure.empty())
        failure = "the scenario's process failed";
    return failure;
}

// How a child process ended: "" when it exited with 0. One that has not ended by the deadline is
// stuck (no exit takes minutes, however loaded the machine): it is killed and said to be.
inline std::string awaitChild(pid_t child,
                              std::chrono::steady_clock::time_point deadline =
                                  std::chrono::steady_clock::now() + std::chrono::minutes(2)) {
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return "stuck, killed";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? "" : "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "ended otherwise";
}

// Forks a child that runs `beforeExit` and ends with exit(), as a program's forked child may: its
// exit runs the handlers and destructors of everything it inherited. The parent's unwritten output
// is flushed first, or the child's exit would write it a second time.
template <typename BeforeExit>
pid_t forkChildThatExits(BeforeExit&& beforeExit) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        beforeExit();
        std::exit(0);
    }
    return child;
}
