#include "kit/testing/StreamFile.h"

#include "kit/StreamOps.h"
#include "kit/SystemCalls.h"

namespace {

constexpr int64_t largestFile = int64_t{1} << 30;

}  // namespace

bool readWholeStream(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (path == nullptr) return false;
    const StreamOps& ops = kitStreamOps();
    StreamHandle handle = ops.open(path, 0, 1, 0);
    if (handle == 0) return false;
    bool ok = false;
    ops.seek(handle, 0, SeekEnd);
    int64_t size = ops.tell(handle);
    ops.seek(handle, 0, SeekSet);
    if (size >= 0 && size <= largestFile) {
        out.resize(static_cast<size_t>(size));
        ok = size == 0 || ops.read(out.data(), out.size(), 1, handle) != 0;
        while (ops.idle(handle) == 0) sleepMilliseconds(0);
    }
    ops.close(handle);
    if (!ok) out.clear();
    return ok;
}
