#include "kit/KitLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<bool> logEnabled{true};
std::mutex logMutex;

}  // namespace

int setLogFileEnabled(int enabled) {
    logEnabled = enabled != 0;
    return 0;
}

void kitReport(const char* text) {
    if (text == nullptr) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
    kitLog(text);
}

void kitLog(const char* text) {
    if (!logEnabled || text == nullptr) return;
    std::lock_guard<std::mutex> lock(logMutex);
    std::FILE* file = std::fopen("Log.txt", "ab");
    if (file == nullptr) return;
    std::fputs(text, file);
    std::fclose(file);
}
