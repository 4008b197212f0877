#pragma once
// Runs a piece of work in a child process that file permissions bind as they bind a player:
// under root the child takes the identity of the user "nobody", elsewhere it stays the user
// it is. So a file of mode 0200 is unreadable to the work under any test user.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

constexpr uid_t ordinaryUserId = 65534;
constexpr gid_t ordinaryGroupId = 65534;

// Makes a path the ordinary user's own, as a player's files are theirs (needed only under root).
inline void handToOrdinaryUser(const std::string& path) {
    if (::geteuid() == 0 && ::chown(path.c_str(), ordinaryUserId, ordinaryGroupId) != 0) {
        throw std::runtime_error("cannot hand " + path + " to the ordinary user");
    }
}

// The work's answer as the child's exit code (0..255); 255 when the child could not drop its
// privileges; -1 when the child did not end normally.
inline int runAsOrdinaryUser(const std::function<int()>& work) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(ordinaryGroupId) != 0 ||
                                 ::setuid(ordinaryUserId) != 0)) {
            ::_exit(255);
        }
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
