/*
 * Encodes interleaved stereo float samples as an Ogg Vorbis file. It sets up a variable bit rate
 * encoder and writes the three header packets, flushing them onto their own pages. The audio is
 * then fed in 4096-frame chunks, split into the encoder's left and right buffers. After each
 * chunk, the finished blocks pass through analysis and bitrate management into pages. A
 * zero-length write marks the end of the stream, and the last partial page is flushed. The file
 * handle sits in a unique_ptr, so each throw closes it.
 */
#include "tools/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tools {

namespace {

// Flush mode forces out pages even when partly filled; pageout mode emits only full pages and
// leaves the rest buffered in the stream state.
void writePages(ogg_stream_state& os, FILE* file, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        std::fwrite(page.header, 1, size_t(page.header_len), file);
        std::fwrite(page.body, 1, size_t(page.body_len), file);
    }
}

}  // namespace

void writeOgg(const std::string& path, const std::vector<float>& interleaved, int rate,
              float quality) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder set-up failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x54464C32);  // fixed serial: the same input gives the same file

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The headers are flushed before any audio packet goes in, so the first audio packet starts on
    // a fresh page after them.
    writePages(os, file.get(), true);

    // Pulls every block the encoder has ready, analyses it and writes each packet produced. Full
    // pages go to the file at once.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                writePages(os, file.get(), false);
            }
        }
    };
    // An odd trailing float is dropped by the integer division; for example, 10 floats give 5
    // frames.
    const size_t frames = interleaved.size() / 2;
    const size_t chunk = 4096;
    for (size_t pos = 0; pos < frames; pos += chunk) {
        // The last chunk is short; for example, 10000 frames go in as 4096, 4096 and 1808.
        size_t n = std::min(chunk, frames - pos);
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        for (size_t i = 0; i < n; ++i) {
            buffer[0][i] = interleaved[(pos + i) * 2];
            buffer[1][i] = interleaved[(pos + i) * 2 + 1];
        }
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);  // end of stream
    drain();
    // After the end-of-stream packets, flushing writes out the final page, which is usually only
    // partly full.
    writePages(os, file.get(), true);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Errors from the earlier fwrite calls stay set on the stream, so one check here covers every
    // page written.
    if (std::ferror(file.get())) throw std::runtime_error("write failed: " + path);
}

}  // namespace tools
