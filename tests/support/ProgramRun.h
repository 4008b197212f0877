#pragma once
// Runs a program of the build as a player would, through the shell, and keeps what it said.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

struct ProgramRun {
    int exitCode = -1;   // -1 when it did not exit by itself
    std::string output;  // standard output
    std::string errors;  // standard error (the headless message boxes too)
};

// The build's run folder, which holds the programs and their generated data.
inline std::filesystem::path runFolder() {
    const char* run = std::getenv("TILEFALL_RUN_DIR");
    return std::filesystem::path(run != nullptr ? run : ".");
}

// Runs a shell command line; the output of its last command is kept. The output goes through
// files of their own outside every test folder, so that no folder a test looks at changes.
inline ProgramRun runCommand(const std::string& command) {
    char outputName[] = "/tmp/tilefall-run-output-XXXXXX";
    char errorsName[] = "/tmp/tilefall-run-errors-XXXXXX";
    ::close(::mkstemp(outputName));
    ::close(::mkstemp(errorsName));
    const int status =
        std::system((command + " > '" + outputName + "' 2> '" + errorsName + "'").c_str());
    auto slurp = [](const char* path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = slurp(outputName);
    run.errors = slurp(errorsName);
    std::filesystem::remove(outputName);
    std::filesystem::remove(errorsName);
    return run;
}
