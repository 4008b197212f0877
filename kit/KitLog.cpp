#include "kit/KitLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::atomic<bool> logEnabled{true};
std::mutex logMutex;
std::mutex nameMutex;
std::string reportName;

// The text with the program's name before each of its lines.
std::string withReportName(const char* text) {
    std::string prefix;
    {
        std::lock_guard<std::mutex> lock(nameMutex);
        if (!reportName.empty()) prefix = reportName + ": ";
    }
    std::string named;
    bool lineStart = true;
    for (const char* c = text; *c != '\0'; ++c) {
        if (lineStart) named += prefix;
        named += *c;
        lineStart = *c == '\n';
    }
    return named;
}

void writeToStandardError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

int setLogFileEnabled(int enabled) {
    logEnabled = enabled != 0;
    return 0;
}

void setReportName(const char* name) {
    std::lock_guard<std::mutex> lock(nameMutex);
    reportName = name != nullptr ? name : "";
}

void kitReport(const char* text) {
    if (text == nullptr) return;
    const std::string named = withReportName(text);
    writeToStandardError(named);
    kitLog(named.c_str());
}

void kitReportLine(const std::string& line) { kitReport((line + "\n").c_str()); }

void kitLog(const char* text) {
    if (!logEnabled || text == nullptr) return;
    std::lock_guard<std::mutex> lock(logMutex);
    std::FILE* file = std::fopen("Log.txt", "ab");
    if (file == nullptr) return;
    std::fputs(text, file);
    std::fclose(file);
}
