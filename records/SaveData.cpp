#include "records/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "kit/SystemCalls.h"
#include "kit/TemporaryFiles.h"
#include "layout/GameFiles.h"
#include "random/Random.h"
#include "records/ReplayDataStream.h"
#include "records/SaveFileLock.h"

namespace {

constexpr char saveFileMagic[3] = {'T', 'S', 'S'};
// A damaged file's bytes are kept as "<save file>.damaged-N", N from 1.
constexpr const char* damagedCopyInfix = ".damaged-";
constexpr int checkValueOffset = 37;
constexpr int firstEntryOffset = 39;
constexpr int entryStoredSize = 27;
static_assert(firstEntryOffset + rankingEntryCount * entryStoredSize == saveFileSize);

// The eleven values of an entry in their stored order, each with its stored
// width in bytes; the writer, the reader and the check value follow it.
template <typename Visit>
void forEachEntryValue(RankingEntry& entry, Visit&& visit) {
    visit(entry.score, 4);
    visit(entry.level, 1);
    visit(entry.maxCombo, 2);
    visit(entry.totalErased, 4);
    visit(entry.replayNumber, 4);
    for (int32_t& count : entry.erasedPerColour) visit(count, 2);
}

// The header fields in their stored order, the masks in the order W, S, Z, A,
// X, C, V, B, which is not the order of the object.
template <typename Data, typename Visit>
void forEachHeaderValue(Data& data, Visit&& visit) {
    visit(data.headerWord, 2);
    visit(data.buttonMaskW, 4);
    visit(data.buttonMaskS, 4);
    visit(data.buttonMaskZ, 4);
    visit(data.buttonMaskA, 4);
    visit(data.buttonMaskX, 4);
    visit(data.buttonMaskC, 4);
    visit(data.buttonMaskV, 4);
    visit(data.buttonMaskB, 4);
}

uint32_t widthMask(int width) { return width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

template <typename Field>
uint32_t storedBits(Field field, int width) {
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Field>>(field)) &
           widthMask(width);
}

void putLittleEndian(uint8_t* out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads a value of `width` bytes at `offset` over the low-order bytes of
// `previous`: bytes past the end of the file leave those of `previous`.
// `taken` tells how many bytes were there.
uint32_t mergeLittleEndian(const uint8_t* file, int fileSize, int offset, int width,
                           uint32_t previous, int& taken) {
    taken = fileSize - offset;
    if (taken < 0) taken = 0;
    if (taken > width) taken = width;
    uint32_t value = previous;
    for (int i = 0; i < taken; ++i) {
        value =
            (value & ~(0xFFu << (8 * i))) | (static_cast<uint32_t>(file[offset + i]) << (8 * i));
    }
    return value;
}

// Reads one field: when any byte is there the field takes the merged value,
// zero-extended from its stored width; the stored value is returned.
template <typename Field>
uint32_t readField(Field& field, int width, const uint8_t* file, int fileSize, int offset) {
    int taken = 0;
    uint32_t stored =
        mergeLittleEndian(file, fileSize, offset, width, storedBits(field, width), taken);
    if (taken > 0) field = static_cast<Field>(stored);
    return stored;
}

template <typename Field>
void unscramble(Field& field, uint32_t r) {
    field = static_cast<Field>(static_cast<std::make_unsigned_t<Field>>(field) ^ r);
}

// Reads the header word and the masks of the file on disk into `into`; false, and `into` as it
// was, unless the file begins with the magic and holds the whole header.
bool readFileHeader(SaveData& into) {
    std::FILE* stream = openRegularFile(saveFilePath);
    if (stream == nullptr) return false;
    uint8_t header[firstEntryOffset];
    const size_t got = std::fread(header, 1, sizeof header, stream);
    std::fclose(stream);
    if (got < sizeof header || std::memcmp(header, saveFileMagic, sizeof saveFileMagic) != 0)
        return false;
    int offset = sizeof saveFileMagic;
    forEachHeaderValue(into, [&](auto& field, int width) {
        readField(field, width, header, static_cast<int>(sizeof header), offset);
        offset += width;
    });
    return true;
}

// Whether two files hold the same bytes; false when either cannot be read.
bool sameBytes(const char* one, const char* other) {
    std::FILE* a = openRegularFile(one);
    std::FILE* b = openRegularFile(other);
    bool same = a != nullptr && b != nullptr;
    while (same) {
        uint8_t chunkA[4096], chunkB[4096];
        const size_t gotA = std::fread(chunkA, 1, sizeof chunkA, a);
        const size_t gotB = std::fread(chunkB, 1, sizeof chunkB, b);
        same = gotA == gotB && std::memcmp(chunkA, chunkB, gotA) == 0;
        if (gotA < sizeof chunkA) break;
    }
    if (a != nullptr) std::fclose(a);
    if (b != nullptr) std::fclose(b);
    return same;
}

}  // namespace

bool SaveData::save() { return saveWithHeaderOf(this); }

bool SaveData::saveWithHeaderOf(const SaveData* header) {
    // Every outcome, written or not, leaves the generator seeded: the next game's draws must not
    // depend on how the save went.
    seedRandom(saveScrambleSeed);
    lastSaveWritten_ = false;
    lastKeptCopy_.clear();
    if (header == nullptr || fileUnreadable_) return false;
    // A damaged file is kept only when it is about to be written over: one that cannot be
    // replaced stays as it is, with no copy beside it.
    if (damagedFileUnkept_ && (!canWriteAtomically(saveFilePath) || !keepDamagedFile()))
        return false;

    uint8_t image[saveFileSize] = {};
    std::memcpy(image, saveFileMagic, sizeof saveFileMagic);
    int offset = sizeof saveFileMagic;
    forEachHeaderValue(*header, [&](auto field, int width) {
        putLittleEndian(image + offset, storedBits(field, width), width);
        offset += width;
    });

    uint32_t sum = 0;
    offset = firstEntryOffset;
    for (RankingEntry& entry : entries) {
        forEachEntryValue(entry, [&](auto field, int width) {
            uint32_t r = static_cast<uint32_t>(drawRandomInRange(255));
            uint32_t stored = storedBits(field, width) ^ r;
            putLittleEndian(image + offset, stored, width);
            sum += stored;
            offset += width;
        });
    }
    putLittleEndian(image + checkValueOffset, sum & 0xFFFFu, 2);

    if (!writeFileAtomically(saveFilePath, image, sizeof image)) {
        // Nothing was written: leave the generator where an unopenable file
        // leaves it, seeded but not drawn from.
        seedRandom(saveScrambleSeed);
        return false;
    }
    lastSaveWritten_ = true;
    return true;
}

LoadResult SaveData::load() {
    seedRandom(saveScrambleSeed);

    std::FILE* stream = openRegularFile(saveFilePath);
    damagedFileUnkept_ = false;
    if (stream == nullptr) {
        fileUnreadable_ = fileExists(saveFilePath);
        return LoadNoFile;
    }
    fileUnreadable_ = false;
    // Until the check has passed, the file is kept before it is written over.
    damagedFileUnkept_ = true;
    uint8_t file[saveFileSize];
    // Bytes after the fixed size are ignored.
    int fileSize = static_cast<int>(std::fread(file, 1, sizeof file, stream));
    std::fclose(stream);

    if (fileSize < static_cast<int>(sizeof saveFileMagic) ||
        std::memcmp(file, saveFileMagic, sizeof saveFileMagic) != 0) {
        return LoadBadData;
    }

    int offset = sizeof saveFileMagic;
    forEachHeaderValue(*this, [&](auto& field, int width) {
        readField(field, width, file, fileSize, offset);
        offset += width;
    });
    int taken = 0;
    uint32_t checkValue = mergeLittleEndian(file, fileSize, checkValueOffset, 2, 0, taken);

    uint32_t sum = 0;
    offset = firstEntryOffset;
    std::vector<int32_t> listedReplays;
    for (RankingEntry& entry : entries) {
        const bool whole = offset + entryStoredSize <= fileSize;
        // Only a field with bytes in the file is unscrambled and counts in the sum; the
        // keystream still moves on by one draw a field.
        RankingEntry read;
        bool replayNumberWhole = false;
        forEachEntryValue(read, [&](auto& field, int width) {
            const uint32_t r = static_cast<uint32_t>(drawRandomInRange(255));
            int taken = 0;
            const uint32_t stored =
                mergeLittleEndian(file, fileSize, offset, width, storedBits(field, width), taken);
            if (taken > 0) {
                field = static_cast<std::remove_reference_t<decltype(field)>>(stored);
                unscramble(field, r);
                sum += stored;
            }
            if (static_cast<const void*>(&field) == &read.replayNumber)
                replayNumberWhole = taken == width;
            offset += width;
        });
        if (replayNumberWhole && read.replayNumber >= 0) listedReplays.push_back(read.replayNumber);
        // An entry that the file holds only in part is no game: its values would be made up.
        entry = whole ? read : RankingEntry();
    }
    // A cut file is damaged even when what is there happens to pass the check.
    if (fileSize < saveFileSize || (sum & 0xFFFFu) != checkValue) {
        // Its numbers may be wrong, and a copy of it keeps listing them: none of those replays
        // is ever deleted by this object, nor is a new game given one of those numbers.
        keptReplays_.insert(listedReplays.begin(), listedReplays.end());
        return LoadBadData;
    }
    damagedFileUnkept_ = false;
    return LoadOk;
}

bool SaveData::keepDamagedFile() {
    // Nothing left to keep: the file went meanwhile.
    if (!nameTaken(saveFilePath)) {
        damagedFileUnkept_ = false;
        return true;
    }
    constexpr int maxKeptCopies = 100000;
    for (int n = 1; n <= maxKeptCopies; ++n) {
        std::string name = std::string(saveFilePath) + damagedCopyInfix + std::to_string(n);
        if (nameTaken(name.c_str())) {
            // Kept already (a run whose write then failed): a second copy would keep nothing more.
            if (sameBytes(saveFilePath, name.c_str())) {
                lastKeptCopy_ = name;
                damagedFileUnkept_ = false;
                return true;
            }
            continue;
        }
        if (copyToNewFile(saveFilePath, name.c_str())) {
            lastKeptCopy_ = name;
            damagedFileUnkept_ = false;
            return true;
        }
        // Taken between the look and the copy: the next name serves.
        if (!nameTaken(name.c_str())) return false;
    }
    return false;
}

bool SaveData::resetRanking() {
    for (RankingEntry& entry : entries) entry.reset();
    return save();
}

int32_t SaveData::insertResult(int32_t score, int16_t maxCombo, int32_t totalErased, uint8_t level,
                               const std::array<int32_t, rankingColourCount>& erasedPerColour,
                               const ReplayDataStream* replay) {
    lastUnwrittenReplay_ = -1;
    lastReplayNumbersExhausted_ = false;
    int place = 0;
    // An equal score goes above the older entry.
    while (place < rankingEntryCount && entries[place].score > score) ++place;
    const bool ranked = place < rankingEntryCount;
    int32_t writtenReplay = -1;
    if (ranked) {
        RankingEntry& entry = placeEntry(place);
        entry.score = score;
        entry.maxCombo = maxCombo;
        entry.totalErased = totalErased;
        entry.level = level;
        entry.erasedPerColour = erasedPerColour;
        writtenReplay = giveReplay(entry, replay);
    }
    if (saveRankingOverFileOnDisk()) {
        deleteUnlistedDroppedReplays();
    } else if (writtenReplay != -1) {
        // No file on disk lists the replay just written, and none will: it goes, and the game
        // stands in this run's ranking without one. Its number named nothing on disk before.
        deleteFile(replayFilePath(writtenReplay).c_str());
        entries[place].replayNumber = -1;
    }
    return ranked ? entries[place].replayNumber : -1;
}

RankingEntry& SaveData::placeEntry(int place) {
    const int32_t dropped = entries[rankingEntryCount - 1].replayNumber;
    for (int i = rankingEntryCount - 1; i > place; --i) entries[i] = entries[i - 1];
    // The new entry still carries its old replay number here (or the dropped one's), which the
    // new number must differ from as well.
    entries[place].replayNumber = drawReplayNumber();
    if (dropped >= 0) droppedReplays_.push_back(dropped);
    return entries[place];
}

bool SaveData::replayNumberInUse(int32_t number) const {
    // Besides the ranking's own: the replays that a failed save left listed in the file, those
    // that a damaged file listed, and any name on disk, the dropped entry's file included, which
    // stays until the new ranking is in place.
    return listsReplay(number) ||
           std::find(droppedReplays_.begin(), droppedReplays_.end(), number) !=
               droppedReplays_.end() ||
           keptReplays_.count(number) != 0 || nameTaken(replayFilePath(number).c_str());
}

int32_t SaveData::drawReplayNumber() {
    for (int64_t misses = 1;; ++misses) {
        const int32_t number = drawRandomInRange(replayNumberCount - 1);
        if (!replayNumberInUse(number)) return number;
        // The number given is always the first free draw, however long the draws take to meet
        // it: the scan, once every so many misses, only tells whether one is left to meet.
        if (misses % replayNumberCount == 0) {
            bool anyFree = false;
            for (int32_t other = 0; other < replayNumberCount && !anyFree; ++other)
                anyFree = !replayNumberInUse(other);
            if (!anyFree) break;
        }
    }
    lastReplayNumbersExhausted_ = true;
    return -1;
}

int32_t SaveData::giveReplay(RankingEntry& entry, const ReplayDataStream* replay) {
    const int32_t number = entry.replayNumber;
    if (replay == nullptr || number == -1) return -1;
    // The replay goes to disk before the file that lists it. While the save file cannot be
    // read, nothing would list it: none is written.
    if (fileUnreadable_ || !replay->save(number)) {
        if (!fileUnreadable_) lastUnwrittenReplay_ = number;
        entry.replayNumber = -1;
        return -1;
    }
    return number;
}

bool SaveData::saveRankingOverFileOnDisk() {
    // The key tool may be writing the file: it finishes first, and its masks are read below.
    const SaveFileLock lock;
    // Masks that the key tool wrote while the game ran stay: the file's own header is written
    // back where it can be read.
    SaveData onDisk;
    const SaveData* header = nullptr;
    if (!lock.refused()) header = readFileHeader(onDisk) ? &onDisk : this;
    return saveWithHeaderOf(header);
}

bool SaveData::listsReplay(int32_t number) const {
    for (const RankingEntry& entry : entries)
        if (entry.replayNumber == number) return true;
    return false;
}

void SaveData::deleteUnlistedDroppedReplays() {
    for (int32_t number : droppedReplays_) {
        if (!listsReplay(number) && keptReplays_.count(number) == 0)
            deleteFile(replayFilePath(number).c_str());
    }
    droppedReplays_.clear();
}

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Replays are written only by the copy of the game that holds the game folder, this one: nothing
// is writing them now.
void removeLeftoverReplayWrites() { removeLeftoverFiles(replayFolderPath, isReplayFileName); }

// The save file's own and its kept copies': a key tool's write in progress leaves its new file
// beside the save file until it takes the name, so this waits for the save file's lock.
void removeLeftoverSaveFileWrites() {
    const SaveFileLock lock;
    if (lock.refused()) return;
    // Only the game's own names; a player's "saves.tss.backup" or "saves.tss.damaged-1.bak"
    // stays, and so do its temporary names.
    const std::string keptCopyName = std::string(saveFileName) + damagedCopyInfix;
    removeLeftoverFiles(layout::dataFolder.data(), [&](const std::string& owner) {
        return owner == saveFileName ||
               (owner.starts_with(keptCopyName) && allDigits(owner.substr(keptCopyName.size())));
    });
    // A save file reached through a link is written beside the link's end.
    removeLeftoverFilesBeside(saveFileLinkEnd());
}

}  // namespace

std::string saveFileLinkEnd() {
    const std::string end = linkChainEnd(saveFilePath);
    return end == saveFilePath ? std::string() : end;
}

void removeLeftoverTemporaryFiles() {
    removeLeftoverReplayWrites();
    removeLeftoverSaveFileWrites();
}
