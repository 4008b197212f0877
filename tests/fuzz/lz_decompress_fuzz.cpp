// Feeds arbitrary blocks to the LZ decoder; the destination is exactly the size
// the block announces, so any write outside it is caught.
#include <cstdint>
#include <memory>

#include "archive/LzBlockHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t unpacked = LzBlockHeader::decompress(data, size, nullptr);
    if (unpacked < 0 || unpacked > (int64_t{1} << 20)) return 0;
    auto out = std::make_unique<uint8_t[]>(static_cast<size_t>(unpacked));
    LzBlockHeader::decompress(data, size, out.get());
    return 0;
}
