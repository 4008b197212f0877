// LZ block decompression against zlib's inflate on the same asset bytes, and
// reading every asset through an archive against reading the plain files.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/ArchiveFileSystem.h"
#include "archive/LzBlockHeader.h"
#include "kit/PlainFile.h"
#include "support/ArchiveWriter.h"
#include "support/LzCompressor.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Asset {
    std::string path;  // relative to the asset folder
    Bytes data;
};

// The generated assets of any build of this checkout, else PNG- and WAV-like data.
std::vector<Asset> loadAssets(bool synthetic) {
    fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    std::vector<Asset> assets;
    for (const auto& build : fs::directory_iterator(root)) {
        if (synthetic) break;
        fs::path folder = build.path() / "run" / "data" / "data0";
        if (build.path().filename().string().rfind("build-", 0) != 0 || !fs::is_directory(folder))
            continue;
        for (const auto& file : fs::recursive_directory_iterator(folder)) {
            if (!file.is_regular_file()) continue;
            assets.push_back({fs::relative(file.path(), folder).generic_string(),
                              readBytes(file.path().string())});
        }
        if (!assets.empty()) return assets;
    }
    std::mt19937 random(5);
    for (int k = 0; k < 8; ++k) {
        Bytes image(400000);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = i < 2560 ? static_cast<uint8_t>(random())
                                : static_cast<uint8_t>(image[i - 2560] + (random() % 5 == 0));
        }
        assets.push_back({"imgs/" + std::to_string(k) + ".png", image});
        Bytes wave(200000);
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = static_cast<uint8_t>(100 * std::sin(i * 0.01 * (k + 1)) + random() % 3);
        assets.push_back({"se/" + std::to_string(k) + ".wav", wave});
    }
    return assets;
}

// state.range(0): 0 the generated assets (when a build has made them), 1 synthetic data.
const std::vector<Asset>& assets(int64_t synthetic) {
    static const std::vector<Asset> generated = loadAssets(false);
    static const std::vector<Asset> made = loadAssets(true);
    return synthetic ? made : generated;
}

void BM_LzAgainstZlib(benchmark::State& state) {
    struct Packed {
        Bytes lz;
        Bytes zlib;
        size_t size;
    };
    std::vector<Packed> packed;
    size_t total = 0, lzTotal = 0, zlibTotal = 0;
    for (const Asset& asset : assets(state.range(0))) {
        Packed p{LzCompressor::compress(asset.data), Bytes(compressBound(asset.data.size())),
                 asset.data.size()};
        uLongf length = p.zlib.size();
        compress2(p.zlib.data(), &length, asset.data.data(), asset.data.size(), Z_BEST_COMPRESSION);
        p.zlib.resize(length);
        total += p.size;
        lzTotal += p.lz.size();
        zlibTotal += p.zlib.size();
        packed.push_back(std::move(p));
    }
    Bytes out(1 << 24);
    double lzSeconds = 0, zlibSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const Packed& p : packed) {
            benchmark::DoNotOptimize(
                LzBlockHeader::decompress(p.lz.data(), p.lz.size(), out.data()));
        }
        auto middle = Clock::now();
        for (const Packed& p : packed) {
            uLongf length = out.size();
            benchmark::DoNotOptimize(uncompress(out.data(), &length, p.zlib.data(), p.zlib.size()));
        }
        auto end = Clock::now();
        lzSeconds += std::chrono::duration<double>(middle - start).count();
        zlibSeconds += std::chrono::duration<double>(end - middle).count();
    }
    double megabytes = static_cast<double>(total) * state.iterations() / 1e6;
    state.counters["lz_MBps"] = megabytes / lzSeconds;
    state.counters["zlib_MBps"] = megabytes / zlibSeconds;
    state.counters["lz_over_zlib"] = zlibSeconds / lzSeconds;
    state.counters["lz_ratio"] = static_cast<double>(lzTotal) / total;
    state.counters["zlib_ratio"] = static_cast<double>(zlibTotal) / total;
}
BENCHMARK(BM_LzAgainstZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every asset through the archive-aware set from data0.dt, against the plain set
// from the plain files, read whole as the kit's loaders read them.
void BM_ArchiveAgainstPlainFiles(benchmark::State& state) {
    fs::path folder = fs::temp_directory_path() /
                      ("tilefall-archive-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "data" / "data0");
    fs::path previous = fs::current_path();
    fs::current_path(folder);
    ArchiveWriter writer(3);
    writer.storeIncompressible = true;
    std::vector<std::string> paths;
    for (const Asset& asset : assets(state.range(0))) {
        fs::path plain = fs::path("data/data0") / asset.path;
        fs::create_directories(plain.parent_path());
        writeBytes(plain.string(), asset.data);
        writer.addFile(asset.path, asset.data, true);
        paths.push_back("./" + plain.generic_string());
    }
    writer.writeTo("data/data0.dt", ArchiveKey::derive(GameArchiveKeyString).bytes);
    ArchiveFileSystem::reset();
    ArchiveFileSystem::setExtension(GameArchiveExtension);
    ArchiveFileSystem::setKeyString(GameArchiveKeyString);

    auto readAll = [&](const StreamOps& ops) {
        Bytes buffer;
        for (const std::string& path : paths) {
            StreamHandle handle = ops.open(path.c_str(), 0, 1, 0);
            ops.seek(handle, 0, SeekEnd);
            buffer.resize(static_cast<size_t>(ops.tell(handle)));
            ops.seek(handle, 0, SeekSet);
            ops.read(buffer.data(), buffer.size(), 1, handle);
            ops.close(handle);
        }
        benchmark::DoNotOptimize(buffer.data());
    };
    using Clock = std::chrono::steady_clock;
    double archiveSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        readAll(ArchiveFileSystem::archiveStreamOps());
        auto middle = Clock::now();
        readAll(plainStreamOps());
        auto end = Clock::now();
        archiveSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["archive_ms"] = archiveSeconds * 1e3 / state.iterations();
    state.counters["plain_ms"] = plainSeconds * 1e3 / state.iterations();
    state.counters["archive_over_plain_time"] = archiveSeconds / plainSeconds;
    ArchiveFileSystem::reset();
    fs::current_path(previous);
    fs::remove_all(folder);
}
BENCHMARK(BM_ArchiveAgainstPlainFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
