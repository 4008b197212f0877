#include "kit/testing/FileWriteTesting.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "kit/internal/FileWriteCalls.h"

namespace {

struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool reached = false;
    bool released = false;
    int refusals = 0;
};

Hold& hold() {
    static Hold state;
    return state;
}

int heldSync(int fd) {
    Hold& state = hold();
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        if (state.armed && !state.reached) {
            state.reached = true;
            state.changed.notify_all();
            state.changed.wait(lock, [&] { return state.released; });
        }
    }
    return systemFileWriteCalls().sync(fd);
}

int countedLock(int fd, int operation) {
    const int answer = systemFileWriteCalls().lock(fd, operation);
    if (answer != 0 && errno == EWOULDBLOCK) {
        const int error = errno;
        std::lock_guard<std::mutex> lock(hold().mutex);
        ++hold().refusals;
        errno = error;
    }
    return answer;
}

}  // namespace

void holdNextFileWrite() {
    Hold& state = hold();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.armed = true;
    state.reached = false;
    state.released = false;
    state.refusals = 0;
    fileWriteCalls().sync = heldSync;
    fileWriteCalls().lock = countedLock;
}

bool fileWriteHeld() {
    std::lock_guard<std::mutex> lock(hold().mutex);
    return hold().reached && !hold().released;
}

void releaseHeldFileWrite() {
    Hold& state = hold();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.released = true;
    state.changed.notify_all();
}

int fileLockRefusals() {
    std::lock_guard<std::mutex> lock(hold().mutex);
    return hold().refusals;
}

void endFileWriteHooks() {
    releaseHeldFileWrite();
    std::lock_guard<std::mutex> lock(hold().mutex);
    hold().armed = false;
    fileWriteCalls() = systemFileWriteCalls();
}
