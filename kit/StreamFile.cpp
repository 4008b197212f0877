/*
 * Reads a whole file into memory through the kit's current stream table, refusing any file above
 * largestAssetBytes before allocating.
 */
#include "kit/internal/StreamFile.h"

#include "kit/StreamOps.h"
#include "kit/SystemCalls.h"

static_assert(largestAssetBytes == 16 * 1024 * 1024, "the reason below names the bound");

bool readWholeStream(const char* path, FileBytes& out, const char** reason) {
    out.clear();
    auto fail = [&](const char* text) {
        if (reason != nullptr) *reason = text;
        out.clear();
        return false;
    };
    if (path == nullptr) return fail("no path");
    const StreamOps& ops = kitStreamOps();
    // Opened without cache or asynchronous reading.
    StreamHandle handle = ops.open(path, 0, 1, 0);
    if (handle == 0) return fail("missing, or not a regular file");
    ops.seek(handle, 0, SeekEnd);
    int64_t size = ops.tell(handle);
    ops.seek(handle, 0, SeekSet);
    // The size is known before a byte is read: a huge file costs neither memory nor time.
    if (size < 0 || size > largestAssetBytes) {
        ops.close(handle);
        return fail(size < 0 ? "size unknown" : "larger than the 16 MiB an asset may have");
    }
    out.resize(static_cast<size_t>(size));
    // The file is read as one element of its full size, so under the whole-element rule a short
    // file reads 0 and fails.
    bool ok = size == 0 || ops.read(out.data(), out.size(), 1, handle) != 0;
    while (ops.idle(handle) == 0) sleepMilliseconds(0);
    ops.close(handle);
    return ok || fail("cannot be read");
}
