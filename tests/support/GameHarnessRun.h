#pragma once
// Runs the GameHarness program (built into the run folder) in the current
// folder and reads its summary line, for the whole-game tests.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct HarnessRun {
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error (the headless message boxes too)
    // The summary's fields: frames, screen, state, score, level, maxCombo, erased.
    std::map<std::string, std::string> summary;

    int number(const std::string& field) const {
        auto found = summary.find(field);
        return found == summary.end() ? -1 : std::stoi(found->second);
    }
};

// The run folder's generated assets linked into ./data/data0, with an empty ./data/replay.
inline void linkGameAssets() {
    namespace fs = std::filesystem;
    const char* run = std::getenv("TILEFALL_RUN_DIR");
    fs::create_directories("data/replay");
    fs::create_directory_symlink(fs::path(run != nullptr ? run : ".") / "data" / "data0",
                                 "data/data0");
}

// Writes a key script into the current folder and answers its name.
inline std::string writeHarnessScript(const std::string& text,
                                      const std::string& name = "script.txt") {
    std::ofstream(name) << text;
    return name;
}

inline HarnessRun runGameHarness(const std::vector<std::string>& arguments) {
    const char* run = std::getenv("TILEFALL_RUN_DIR");
    // Appended: GCC 12 at -O3 takes `"'" + std::string` for an overlapping copy.
    std::string command =
        std::string("'").append(run != nullptr ? run : ".").append("/GameHarness'");
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " > harness-out.txt 2> harness-err.txt";

    HarnessRun result;
    int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const char* path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    result.output = slurp("harness-out.txt");
    result.errors = slurp("harness-err.txt");
    std::istringstream lines(result.output);
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    std::istringstream words(last);
    std::string word;
    while (words >> word) {
        size_t equals = word.find('=');
        if (equals != std::string::npos)
            result.summary[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return result;
}
