#pragma once
// Runs the GameHarness program (built into the run folder) in the current
// folder and reads its summary line, for the whole-game tests.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

struct HarnessRun : ProgramRun {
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
    fs::create_directories("data/replay");
    fs::create_directory_symlink(runFolder() / "data" / "data0", "data/data0");
}

// Writes a key script into the current folder and answers its name.
inline std::string writeHarnessScript(const std::string& text,
                                      const std::string& name = "script.txt") {
    std::ofstream(name) << text;
    return name;
}

inline HarnessRun runGameHarness(const std::vector<std::string>& arguments) {
    // Appended: GCC 12 at -O3 takes `"'" + std::string` for an overlapping copy.
    std::string command =
        std::string("'").append((runFolder() / "GameHarness").string()).append("'");
    for (const std::string& argument : arguments) command += " '" + argument + "'";

    HarnessRun result;
    static_cast<ProgramRun&>(result) = runCommand(command);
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
