#pragma once
// Runs a scenario in a child process of its own: for code whose libraries keep allocations until
// the process ends (they would count as leaks of the test program), or that must not touch the
// test program's own state.

#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
