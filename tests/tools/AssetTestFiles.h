#pragma once

#include <cstdlib>
#include <string>

// The generated data folder of this build (the build runs the generator before these tests).
// Without TILEFALL_RUN_DIR the tests run in <build>/tests, beside <build>/run.
inline std::string assetPath(const std::string& relative) {
    const char* run = std::getenv("TILEFALL_RUN_DIR");
    return std::string(run && *run ? run : "../run") + "/data/data0/" + relative;
}
