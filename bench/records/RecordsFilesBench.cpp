#include <benchmark/benchmark.h>

#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/TempFolder.h"

namespace {

// One write (temporary file, flush to disk, rename) and one read of the save file.
void BM_SaveDataSaveAndLoad(benchmark::State& state) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data;
    for (int k = 0; k < rankingEntryCount; ++k) data.entries[k].score = 1000 * (20 - k);
    SaveData loaded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.save());
        benchmark::DoNotOptimize(loaded.load());
    }
}

void BM_SaveDataLoad(benchmark::State& state) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data;
    data.save();
    for (auto _ : state) benchmark::DoNotOptimize(data.load());
}

// A long game's replay: one input every few frames for ten minutes.
void BM_ReplaySaveAndLoad(benchmark::State& state) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    ReplayDataStream recorder;
    recorder.startRecording(-12345);
    for (int frame = 0; frame < 36000; frame += 4) recorder.recordInput(frame, InputRotateCw);
    ReplayDataStream player;
    for (auto _ : state) {
        recorder.save(1);
        player.startRecording(0);  // forget the file, so that the load reads it
        benchmark::DoNotOptimize(player.load(1));
    }
}

BENCHMARK(BM_SaveDataSaveAndLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDataLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaySaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
