#include "kit/KitTime.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "kit/SystemCalls.h"
#include "kit/internal/KitOverrides.h"
#include "kit/internal/KitState.h"

int readMillisecondClock(int) {
    int64_t overridden = 0;
    if (installedKitOverrides != nullptr && installedKitOverrides->clock(overridden))
        return static_cast<int>(overridden & 0x7FFFFFFF);
    return static_cast<int>(readSystemMilliseconds() & 0x7FFFFFFFu);
}

int waitMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return 0;
    // A stand-in clock advances by the wait at once: tests run as fast as they can.
    if (installedKitOverrides != nullptr && installedKitOverrides->advanceClock(milliseconds))
        return 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (kitRuntime().started) SDL_PumpEvents();
        auto now = std::chrono::steady_clock::now();
        if (now >= end) return 0;
        // Short slices keep the window answering while the wait runs.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(2)));
    }
}

int readLocalDateTime(DateTimeRecord* record) {
    if (record == nullptr) return -1;
    if (installedKitOverrides != nullptr && installedKitOverrides->dateTime(*record)) return 0;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *record = DateTimeRecord{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour,        local.tm_min,     local.tm_sec};
    return 0;
}
