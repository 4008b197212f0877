#pragma once
// One game's inputs, each stamped with its frame: recorded during a live game,
// written with the game's seed into a replay file, read back and handed out
// frame by frame during playback.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/GameFiles.h"
#include "records/LoadResult.h"

enum ReplayInput : uint8_t {
    InputUp = 0,
    InputRight = 1,
    InputDown = 2,
    InputLeft = 3,
    InputRotateCw = 4,   // key S
    InputRotateCcw = 5,  // key Z
    InputNone = 9,       // no input; never stored
};

struct ReplayInfo {
    int32_t frame;
    uint8_t input;  // a ReplayInput
};

inline constexpr auto replayFolderPathText = layout::joinText(layout::dataFolder, "/replay");
inline constexpr const char* replayFolderPath = replayFolderPathText.data();
// Replay numbers run from 0 to replayNumberCount - 1.
inline constexpr int32_t replayNumberCount = 0x8000;
// A replay's file name is its number in five digits, with leading zeros, and ".dat"; any number
// stays a plain file name in the replay folder.
std::string replayFileName(int32_t number);
std::string replayFilePath(int32_t number);
// Whether a name has that form (five digits and ".dat").
bool isReplayFileName(std::string_view name);

// More records than this (over 19 hours of play at one input a frame) are
// ignored when a file is read, so an absurd file cannot exhaust memory.
constexpr size_t maxReplayRecords = size_t{1} << 22;

class ReplayDataStream {
public:
    ReplayDataStream() = default;
    virtual ~ReplayDataStream() = default;

    // Starts an empty recording for a live game with this seed.
    void startRecording(int32_t newSeed);
    // Appends one record; records of one frame keep their order.
    void recordInput(int32_t frame, ReplayInput input);
    // Writes the seed and every record to the replay file of that number,
    // making the replay folder when it is missing. False when the file could
    // not be written; the old file, if any, then stays as it was.
    bool save(int32_t number) const;
    // Makes the stream hold that replay file's records, read from the first.
    // The number loaded last is rewound without reading its file again.
    LoadResult load(int32_t number);
    // Gives out the record at the read position when it carries this frame.
    bool nextInput(int32_t frame, ReplayInput& input);

    const std::vector<ReplayInfo>& records() const { return records_; }

    bool atEnd = false;         // every record has been given out
    int32_t loadedNumber = -1;  // the replay number whose records are held, or -1
    int32_t seed = 0;           // the game's seed; 0 until a recording or load sets it

private:
    std::vector<ReplayInfo> records_;
    size_t readPosition_ = 0;  // index of the record given out next
};
