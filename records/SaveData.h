#pragma once
// The ranking of the 20 best games and the eight joypad button masks, kept in
// the save file that both programs read and write whole.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "layout/GameFiles.h"
#include "records/LoadResult.h"
#include "records/RankingEntry.h"

constexpr int rankingEntryCount = 20;
// The save file's name, in the data folder.
inline constexpr char saveFileName[] = "saves.tss";
inline constexpr auto saveFilePathText = layout::joinText(layout::dataFolder, "/", saveFileName);
inline constexpr const char* saveFilePath = saveFilePathText.data();
constexpr int saveFileSize = 579;
// Restarts the keystream that scrambles the ranking at every read and write.
constexpr int32_t saveScrambleSeed = 0x54535331;

class ReplayDataStream;

class SaveData {
public:
    SaveData() = default;
    virtual ~SaveData() = default;

    // Writes the whole file. The generator is seeded with saveScrambleSeed
    // first; it is 220 draws further on only when the file has been written.
    // False when it could not be written; the old file then stays as it was.
    // Refused while the last load found a file that it could not read. Before
    // the first write over a file that did not load cleanly, its bytes are
    // kept beside it under a new name (lastKeptCopy), or found kept already
    // under one; no copy, no write. A file that could not be replaced anyway
    // gets no copy.
    bool save();
    // Reads the whole file into the object. A file that is there but cannot
    // be read (no access, a folder in its place) answers LoadNoFile as a
    // missing one does; fileUnreadable() tells the two apart. Of a cut file,
    // the entries it holds whole are read; the rest, an entry cut inside
    // included, are empty entries.
    LoadResult load();
    // Resets all 20 entries (the header word and masks stay), then saves.
    bool resetRanking();
    // Enters a finished game and rewrites the save file, ranked or not; the new entry's replay
    // number, or -1 when the game does not rank or ranks without a replay. The writes go in the
    // order that keeps every entry of the file on disk with its replay whenever the program
    // stops: the new replay before the file that lists it, the dropped one's deletion after.
    int32_t insertResult(int32_t score, int16_t maxCombo, int32_t totalErased, uint8_t level,
                         const std::array<int32_t, rankingColourCount>& erasedPerColour,
                         const ReplayDataStream* replay = nullptr);

    // The last load found a save file that it could not read. That file may
    // hold the player's ranking, so this object writes neither over it nor
    // any replay (which no file on disk would list).
    bool fileUnreadable() const { return fileUnreadable_; }
    // Whether the last save (also through resetRanking or insertResult) wrote the file.
    bool lastSaveWritten() const { return lastSaveWritten_; }
    // The name under which the last save kept the bytes of a file that did
    // not load cleanly; empty when it kept none.
    const std::string& lastKeptCopy() const { return lastKeptCopy_; }
    // The replay number whose file the last insertResult could not write, or -1.
    int32_t lastUnwrittenReplay() const { return lastUnwrittenReplay_; }
    // The last insertResult ranked a game but found every replay number taken.
    bool lastReplayNumbersExhausted() const { return lastReplayNumbersExhausted_; }

    std::array<RankingEntry, rankingEntryCount> entries = {};
    int16_t headerWord = 0;
    int32_t buttonMaskS = 0x20;
    int32_t buttonMaskZ = 0x40;
    int32_t buttonMaskV = 0x1000;
    int32_t buttonMaskW = 0x10;
    int32_t buttonMaskA = 0x80;
    int32_t buttonMaskX = 0x400;
    int32_t buttonMaskC = 0x800;
    int32_t buttonMaskB = 0x8000;

private:
    // The steps of insertResult. Shifts the entries below `place` down a line, drops the last,
    // and gives the new entry a fresh replay number (-1 when none is free).
    RankingEntry& placeEntry(int place);
    int32_t drawReplayNumber();
    bool replayNumberInUse(int32_t number) const;
    // Writes the new entry's replay; the number written, or -1 (and the entry then has none).
    int32_t giveReplay(RankingEntry& entry, const ReplayDataStream* replay);
    // Saves under the lock, with the header of the file on disk.
    bool saveRankingOverFileOnDisk();

    // Writes the file with the header word and masks of `header`; null: the write was refused
    // (the save file's lock), and the generator is left as after any other unwritten save.
    bool saveWithHeaderOf(const SaveData* header);
    // Whether an entry of the ranking names this replay number.
    bool listsReplay(int32_t number) const;
    void deleteUnlistedDroppedReplays();
    // Copies the file on disk to the first free "<save file>.damaged-N".
    bool keepDamagedFile();

    bool fileUnreadable_ = false;
    // The file on disk did not load cleanly and has not been kept yet.
    bool damagedFileUnkept_ = false;
    bool lastSaveWritten_ = false;
    std::string lastKeptCopy_;
    int32_t lastUnwrittenReplay_ = -1;
    bool lastReplayNumbersExhausted_ = false;
    // Replay numbers of entries that have left the table while the file on
    // disk may still list them; their files go once a save is in place.
    std::vector<int32_t> droppedReplays_;
    // Replay numbers that a file which failed its check listed: a copy of it may still list
    // them, so their files are never deleted.
    std::set<int32_t> keptReplays_;
};

// Where the save file lies when it is a symbolic link: the end of its links, where it is written.
// Empty for a save file that is no link, or whose links cannot be followed.
std::string saveFileLinkEnd();

// Removes the temporary files that a write cut short (a kill, a power cut)
// left beside the save file (or the end of its links), its kept copies and
// the replay files; those beside the save file under the SaveFileLock, so
// that a key tool's write in progress finishes first. For the copy of the
// game that holds the game folder, at its start, before its window opens:
// the wait must not freeze a window.
void removeLeftoverTemporaryFiles();
