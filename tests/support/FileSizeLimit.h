#pragma once
// Runs a piece of work in a child process under a file-size limit, so that a write past it meets
// the limit as a user's program would, with the signal disposition that the program itself sets.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The work's answer as the child's exit code (0..255), or -1 when the child did not end
// normally (for example killed by SIGXFSZ).
inline int runUnderFileSizeLimit(rlim_t bytes, const std::function<int()>& work) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(255);
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
