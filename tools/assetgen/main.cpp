// Generates the game's image sheets, music and effects into a data folder:
//   assetgen --out <data0 folder> [--contact <png>]
//   assetgen --crop <sheet png> <x> <y> <w> <h> <zoom> <out png>   (a magnified view for checks)
//   assetgen --preview <data0 folder> <out png>   (mock play and title screens for checks)

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "layout/AssetLayout.h"
#include "tools/EffectSynth.h"
#include "tools/ImageCanvas.h"
#include "tools/MusicSynth.h"
#include "tools/OggWriter.h"
#include "tools/WavWriter.h"
#include "tools/assetgen/SheetPainter.h"

namespace fs = std::filesystem;
using namespace tools;
using namespace layout;

namespace {

// Reads the seven arguments after "--crop" as sheet path, x, y, w, h, zoom and output path, then
// scales up the w by h rectangle at (x, y) so each source pixel fills a zoom by zoom block. A
// non-numeric argument makes std::stoi throw, and main's outer catch reports it.
int crop(char** argv) {
    RgbaImage src = readPng(argv[0]);
    int x = std::stoi(argv[1]), y = std::stoi(argv[2]), w = std::stoi(argv[3]),
        h = std::stoi(argv[4]), zoom = std::stoi(argv[5]);
    ImageCanvas out(w * zoom, h * zoom);
    for (int yy = 0; yy < h * zoom; ++yy) {
        for (int xx = 0; xx < w * zoom; ++xx) {
            // Integer division maps each output pixel back to its source pixel; with zoom 4,
            // output column xx = 9 reads source column x + 2.
            int sx = x + xx / zoom, sy = y + yy / zoom;
            // A checkerboard of 8 by 8 output pixels lies under the image so that transparent
            // areas stay visible. The squares alternate by the parity of xx / 8 + yy / 8.
            bool dark = ((xx / 8) + (yy / 8)) % 2 == 0;
            out.set(xx, yy, colourOf(dark ? 0x808080 : 0xA8A8A8));
            // Source pixels outside the sheet are skipped, so those parts of the output show only
            // the checkerboard.
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
            // Pixels are stored row-major as 4 bytes of RGBA, so a pixel starts at byte (sy *
            // width + sx) * 4. Each byte is scaled to the range 0 to 1 and blended over the
            // checkerboard.
            const uint8_t* p = &src.pixels[(size_t(sy) * src.width + sx) * 4];
            out.blend(xx, yy, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    }
    out.writePng(argv[6]);
    return 0;
}

// Mock screens made of the generated sheets, placed as the game places them, for a visual check.
int preview(const std::string& dataDir, const std::string& outPath) {
    auto load = [&](const char* f) { return readPng(dataDir + "/" + f); };
    RgbaImage blocks = load("imgs/blocks.png"), frame = load("imgs/bk.png"),
              status = load("imgs/status.png"), titleBack = load("imgs/titlebk.png"),
              title = load("imgs/title.png");
    // Two 640 by 480 screens sit side by side: the play screen at the left and the title menu
    // starting at x 640.
    ImageCanvas out(1280, 480);
    // Blends the w by h rectangle at (sx, sy) of img onto (dx, dy), multiplying each source alpha
    // by alpha. The source rectangle must lie inside img, because nothing checks it.
    auto part = [&out](const RgbaImage& img, int sx, int sy, int w, int h, int dx, int dy,
                       float alpha = 1) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img.pixels[(size_t(sy + y) * img.width + sx + x) * 4];
                out.blend(dx + x, dy + y,
                          {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f * alpha});
            }
        }
    };
    // Play screen.
    out.paint(20, 40, 404, 440, [](int, int) { return colourOf(0xDDDDDD); });
    // Fills an 8 by 8 grid of 72-pixel block tiles on a 50-pixel pitch. The tile row comes from (c
    // * 7 + r * 3) % 6, so c = 1, r = 2 reads sy 72. Only cell c = 3, r = 4 takes column 3. The
    // expression (r + 8) * 50 - 369 places row 0 at y 31 and row 7 at y 381.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            part(blocks, (c == 3 && r == 4) ? 3 * 72 : 0, ((c * 7 + r * 3) % 6) * 72, 72, 72,
                 c * 50 + 11, (r + 8) * 50 - 369);
    // Each call draws over the ones before it, so the frame covers the edges of the block grid,
    // and the order of the status pieces below sets their layering.
    part(frame, 0, 0, 640, 480, 0, 0);
    part(status, 305, 185, 55, 23, 565, 0);
    part(status, 472, 0, 20, 480, 620, 0);
    out.paint(620, 150, 20, 330, [](int, int) { return colourOf(0x61C866, 0.5f); });
    part(status, 415, 185, 42, 17, 571, 2);
    part(status, 360, 185, 55, 23, 565, 0);
    part(status, 492, 0, 20, 480, 620, 0);
    // For i = 2 this copies from sx 36 to x 532; for i = 3 it copies from sx 72 to x 568.
    for (int i : {2, 3}) part(status, 36 * (i == 2 ? 1 : 2), 0, 36, 55, 460 + 36 * i, 40);
    // Six rows 35 pixels apart. Row k = 2 takes its digit pieces from source row 99, and every
    // other row takes them from row 81.
    for (int k = 0; k < 6; ++k) {
        int y = 246 + 35 * k;
        part(status, 26 * k, 55, 26, 26, 440, 240 + 35 * k);
        part(status, 15 * (k + 1), k == 2 ? 99 : 81, 15, 18, 477 + 15 * 2, y);
        part(status, 15 * 4, k == 2 ? 99 : 81, 15, 18, 477 + 15 * 3, y);
        part(status, 156, 55, 10, 23, 538, 243 + 35 * k);
        part(status, 15 * 7, 81, 15, 18, 555 + 15 * 1, y);
        part(status, 0, 81, 15, 18, 555 + 15 * 2, y);
    }
    part(status, 155, 81, 60, 28, 440, 180);
    part(status, 0, 474, 180, 2, 440, 214);
    part(status, 30 * 1, 425, 30, 49, 525, 165);
    part(status, 30 * 7, 425, 30, 49, 555, 165);
    for (int i = 4; i < 9; ++i) part(status, 16 * ((i * 3) % 10), 397, 16, 28, 460 + 16 * i, 120);
    part(status, 360, 0, 106, 106, 2 * 50 + 20, 3 * 50 + 40);
    part(status, 160, 257 + 28, 18, 22, 225, 300);
    part(status, 16 * 7, 257 + 28, 16, 28, 243, 300);
    for (int i = 0; i < 5; ++i) part(status, 220 + 24 * i, 55, 24, 52, 162 + 24 * i, 90);
    part(status, 0, 476, 300, 2, 72, 80);
    part(status, 0, 476, 300, 2, 72, 150);
    part(status, 305, 153, 160, 32, 142, 200);
    // The same piece as the line above, drawn 40 pixels lower at 0.47 alpha.
    part(status, 305, 153, 160, 32, 142, 240, 0.47f);
    part(status, 305, 110, 51, 25, 158, 205);
    part(status, 305, 135, 128, 18, 158, 247, 0.47f);
    // Pieces 5 and 6 get an extra 30-pixel gap: i = 4 lands at x 221, and i = 5 at x 294.
    for (int i = 0; i < 7; ++i) part(status, 43 * i, 141, 43, 49, (i < 5 ? 49 : 79) + 43 * i, 330);
    // Title menu.
    part(titleBack, 0, 0, 640, 480, 640, 0);
    part(title, 0, 278, 300, 93, 640 + 50, 20);
    part(title, 0, 59, 407, 16, 640 + 116, 458);
    part(title, 0, 179, 180, 34, 640 + 460, 306 + 34);
    // Menu entry 1 is drawn fully opaque and 20 pixels further left than the others, which are
    // drawn at 0.6 alpha.
    for (int i = 0; i < 4; ++i)
        part(title, 0, 75 + 26 * i, 133, 26, 640 + (i == 1 ? 480 : 500), 310 + 34 * i,
             i == 1 ? 1 : 0.6f);
    out.writePng(outPath);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The crop mode needs exactly seven arguments after the flag, and preview needs exactly
        // two. Any other count falls through to the option loop.
        if (argc == 9 && std::strcmp(argv[1], "--crop") == 0) return crop(argv + 2);
        if (argc == 4 && std::strcmp(argv[1], "--preview") == 0) return preview(argv[2], argv[3]);
        std::string outDir, contact;
        // Options are read in flag and value pairs. A trailing flag without a value and any
        // unknown flag are ignored, and a repeated flag keeps its last value.
        for (int i = 1; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--out") == 0) outDir = argv[i + 1];
            if (std::strcmp(argv[i], "--contact") == 0) contact = argv[i + 1];
        }
        if (outDir.empty()) {
            std::fprintf(stderr, "usage: assetgen --out <folder> [--contact <png>]\n");
            return 2;
        }
        auto started = std::chrono::steady_clock::now();
        // create_directories succeeds when the folders already exist.
        for (const char* sub : {"imgs", "bgm", "se"})
            fs::create_directories(fs::path(outDir) / sub);

        std::vector<std::thread> workers;
        // There is one error slot per worker: one for each music track, then one for the effects
        // and one for the sheets. Each worker writes only its own slot, and the vector is never
        // resized after the threads start.
        std::vector<std::exception_ptr> errors(musicTrackCount + 2);
        // Catches every exception inside the thread, because an exception leaving a std::thread
        // function would call std::terminate.
        auto guarded = [&errors](size_t slot, auto fn) {
            return [&errors, slot, fn] {
                try {
                    fn();
                } catch (...) {
                    errors[slot] = std::current_exception();
                }
            };
        };
        // The music is the slow part: one worker per track, started first.
        for (int t = 0; t < musicTrackCount; ++t) {
            // outDir is captured by reference, which holds because every worker is joined before
            // main returns. The first musicTrackCount entries of soundInfos are music files, and
            // the effects follow at musicTrackCount + e.
            workers.emplace_back(guarded(size_t(t), [t, &outDir] {
                MusicTrack track = renderMusicTrack(t);
                writeOgg((fs::path(outDir) / soundInfos[size_t(t)].file).string(),
                         track.interleaved, audioRate, 0.3f);
            }));
        }
        workers.emplace_back(guarded(musicTrackCount, [&outDir] {
            for (int e = 0; e < effectCount; ++e) {
                writeWav((fs::path(outDir) / soundInfos[size_t(musicTrackCount + e)].file).string(),
                         renderEffect(e), audioRate);
            }
        }));
        // Sheets are painted and written in sheetInfos order. The contact sheet takes the first
        // five, so sheetInfos must hold at least five entries.
        workers.emplace_back(guarded(musicTrackCount + 1, [&outDir, &contact] {
            std::vector<ImageCanvas> sheets;
            for (const SheetInfo& info : sheetInfos) {
                sheets.push_back(paintSheet(info.id));
                sheets.back().writePng((fs::path(outDir) / info.file).string());
            }
            if (!contact.empty()) {
                paintContactSheet({&sheets[0], &sheets[1], &sheets[2], &sheets[3], &sheets[4]})
                    .writePng(contact);
            }
        }));
        for (std::thread& w : workers) w.join();
        // Only after every worker has finished, the first stored error in slot order is rethrown
        // into the outer catch, and later errors are dropped.
        for (const std::exception_ptr& e : errors) {
            if (e) std::rethrow_exception(e);
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("assetgen: assets written to %s in %.1f s\n", outDir.c_str(), seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
}
