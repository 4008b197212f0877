/*
 * Serves the kit's plain stream operations over POSIX files: a table of shared streams looked up
 * by handle, positional reads through pread, and folder searches that are listed and sorted when
 * they start. An asynchronous stream passes each read to its own worker thread through the pending
 * fields, under the stream's mutex. seekPlainFile and readPlainFile wait for that read before they
 * touch the stream, and closePlainFile joins the worker. setPlainFileReadsHeld stops every worker
 * from starting a new read until it is released. Each search is a heap object whose address is its
 * handle, and that address is checked against a set before use.
 */
#include "kit/PlainFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/SystemCalls.h"
#include "kit/internal/PlainFileReads.h"

namespace {

// One open stream. An asynchronous stream has its own file-access thread, which
// serves one read at a time; the caller's logical position runs ahead of it.
struct PlainStream {
    int fd = -1;
    bool async = false;
    int64_t position = 0;  // logical: a read advances it before its bytes arrive

    std::mutex mutex;
    std::condition_variable changed;
    // pending, together with pendingBuffer, pendingBytes and pendingOffset, describes the one read
    // handed to the worker; readPlainFile sets it and the worker clears it once the bytes are in
    // the buffer.
    bool pending = false;
    // Set only by closePlainFile; a read still pending at that point is served before the worker
    // returns.
    bool quit = false;
    void* pendingBuffer = nullptr;
    size_t pendingBytes = 0;
    int64_t pendingOffset = 0;
    std::thread worker;
};

std::mutex tableMutex;
std::vector<std::shared_ptr<PlainStream>> streams;  // handle = index + 1
// Written under tableMutex and every stream's mutex, read under either.
std::atomic<bool> accessHeld{false};

// Reads up to `bytes` at `offset`; the count actually read.
size_t readAt(int fd, void* buffer, size_t bytes, int64_t offset) {
    size_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < bytes) {
        // pread leaves the descriptor's own offset alone, so the stream's position field is the
        // only position there is; EINTR retries, while an error or end of file ends the loop with
        // the short count.
        ssize_t got = ::pread(fd, out + done, bytes - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// The mutex is released during the read itself, so callers can ask plainFileIdle meanwhile;
// pending clears only after the bytes and any zero fill are in place. When quit is set, a pending
// read is served even while access is held.
void serveReads(PlainStream* stream) {
    std::unique_lock<std::mutex> lock(stream->mutex);
    for (;;) {
        stream->changed.wait(lock,
                             [&] { return stream->quit || (stream->pending && !accessHeld); });
        if (stream->pending) {
            void* buffer = stream->pendingBuffer;
            size_t bytes = stream->pendingBytes;
            int64_t offset = stream->pendingOffset;
            lock.unlock();
            size_t got = readAt(stream->fd, buffer, bytes, offset);
            // The file shrank under us: the caller was promised whole elements.
            if (got < bytes) std::memset(static_cast<char*>(buffer) + got, 0, bytes - got);
            lock.lock();
            stream->pending = false;
            stream->changed.notify_all();
            continue;
        }
        if (stream->quit) return;
    }
}

// Returns a shared owner so that a concurrent close cannot free the stream under the caller; null
// for 0, past the table, or a closed slot.
std::shared_ptr<PlainStream> findStream(StreamHandle handle) {
    std::lock_guard<std::mutex> lock(tableMutex);
    if (handle == 0 || handle > streams.size()) return nullptr;
    return streams[handle - 1];
}

// The caller already holds the stream's mutex through lock; returns once no read is in flight.
void waitIdle(PlainStream& stream, std::unique_lock<std::mutex>& lock) {
    stream.changed.wait(lock, [&] { return !stream.pending; });
}

// Yields 0 when fstat fails, so a read then finds nothing left and plainFileAtEnd reports the end.
int64_t fileSize(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return 0;
    return static_cast<int64_t>(info.st_size);
}

}  // namespace

// All stream mutexes are taken under tableMutex, so no worker is between checking accessHeld and
// taking a read while the flag changes; a read already running goes on. Waking the workers lets
// pending reads start on release.
void setPlainFileReadsHeld(bool held) {
    std::lock_guard<std::mutex> lock(tableMutex);
    for (auto& stream : streams) {
        if (stream) stream->mutex.lock();
    }
    accessHeld = held;
    for (auto& stream : streams) {
        if (!stream) continue;
        stream->changed.notify_all();
        stream->mutex.unlock();
    }
}

StreamHandle openPlainFile(const char* path, int useCache, int reserved, int async) {
    (void)useCache;  // the operating system's page cache does that work
    (void)reserved;
    // A named pipe (or a device) in a file's place would hold the program up for good, in an
    // open that no signal ends. Only regular files are streams, and their reads may block.
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) return 0;
    // The descriptor was opened non-blocking so that the open cannot wait; clearing O_NONBLOCK
    // lets later reads block normally.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return 0;
    }
    auto stream = std::make_shared<PlainStream>();
    stream->fd = fd;
    stream->async = async != 0;
    // The worker gets a raw pointer; closePlainFile keeps its own owner until after the join.
    if (stream->async) stream->worker = std::thread(serveReads, stream.get());

    std::lock_guard<std::mutex> lock(tableMutex);
    // The lowest closed slot is reused: with slots A, empty and C, the new stream takes index 1
    // and handle 2.
    auto free = std::find(streams.begin(), streams.end(), nullptr);
    if (free == streams.end()) {
        streams.push_back(stream);
        return static_cast<StreamHandle>(streams.size());
    }
    *free = stream;
    return static_cast<StreamHandle>(free - streams.begin() + 1);
}

int closePlainFile(StreamHandle handle) {
    std::shared_ptr<PlainStream> stream;
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        if (handle == 0 || handle > streams.size() || !streams[handle - 1]) return -1;
        // The slot is emptied first so that later lookups fail, while callers that already hold
        // the stream keep it alive.
        stream = std::move(streams[handle - 1]);
        streams[handle - 1] = nullptr;
    }
    if (stream->worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(stream->mutex);
            stream->quit = true;
        }
        stream->changed.notify_all();
        stream->worker.join();  // a pending read is completed first
    }
    ::close(stream->fd);
    return 0;
}

int64_t tellPlainFile(StreamHandle handle) {
    auto stream = findStream(handle);
    if (!stream) return -1;
    std::lock_guard<std::mutex> lock(stream->mutex);
    return stream->position;
}

int seekPlainFile(StreamHandle handle, int64_t offset, int origin) {
    auto stream = findStream(handle);
    if (!stream) return -1;
    std::unique_lock<std::mutex> lock(stream->mutex);
    // A seek completes only after any read in flight has finished.
    waitIdle(*stream, lock);
    int64_t base;
    switch (origin) {
        case SeekSet:
            base = 0;
            break;
        case SeekCurrent:
            base = stream->position;
            break;
        case SeekEnd:
            base = fileSize(stream->fd);
            break;
        default:
            return -1;
    }
    // Overflow and negative positions are refused, while a position past the end is allowed.
    // Example: base 100 and offset -150 give -50, which is refused.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    stream->position = base + offset;
    return 0;
}

size_t readPlainFile(void* buffer, size_t size, size_t count, StreamHandle handle) {
    auto stream = findStream(handle);
    if (!stream || buffer == nullptr || size == 0 || count == 0) return 0;
    std::unique_lock<std::mutex> lock(stream->mutex);
    waitIdle(*stream, lock);
    // Example: a 30-byte file, position 0, size 4 and count 10 give left 30, elements min(10, 7) =
    // 7 and bytes 28.
    int64_t left = fileSize(stream->fd) - stream->position;
    if (left <= 0) return 0;
    size_t elements = std::min(count, static_cast<size_t>(left) / size);
    if (elements == 0) return 0;
    size_t bytes = elements * size;  // cannot overflow: at most `left`
    // The count is returned before the bytes arrive, so the caller's buffer must stay valid until
    // plainFileIdle answers 1; a short read is zero-filled by the worker.
    if (stream->async) {
        stream->pendingBuffer = buffer;
        stream->pendingBytes = bytes;
        stream->pendingOffset = stream->position;
        stream->pending = true;
        stream->position += static_cast<int64_t>(bytes);
        stream->changed.notify_all();
        return elements;
    }
    size_t got = readAt(stream->fd, buffer, bytes, stream->position);
    // Only whole elements count and the position moves by them alone, so trailing partial bytes
    // are read again next time.
    elements = got / size;
    stream->position += static_cast<int64_t>(elements * size);
    return elements;
}

int plainFileAtEnd(StreamHandle handle) {
    auto stream = findStream(handle);
    if (!stream) return -1;
    std::lock_guard<std::mutex> lock(stream->mutex);
    return stream->position >= fileSize(stream->fd) ? -1 : 0;
}

int plainFileIdle(StreamHandle handle) {
    auto stream = findStream(handle);
    if (!stream) return -1;
    std::lock_guard<std::mutex> lock(stream->mutex);
    return stream->pending ? 0 : 1;
}

int changePlainDirectory(const char* path) {
    if (path == nullptr) return -1;
    return ::chdir(path) == 0 ? 0 : -1;
}

int getPlainDirectory(char* buffer, size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) return -1;
    buffer[0] = '\0';
    std::vector<char> full(PATH_MAX + 1);
    // The buffer starts at PATH_MAX + 1 and doubles while getcwd reports ERANGE, giving up once it
    // is past 1 MiB.
    while (::getcwd(full.data(), full.size()) == nullptr) {
        if (errno != ERANGE || full.size() > (1u << 20)) return -1;
        full.resize(full.size() * 2);
    }
    // The name is cut to fit: with bufferSize 4, "/home" becomes "/ho".
    size_t length = std::min(std::strlen(full.data()), bufferSize - 1);
    std::memcpy(buffer, full.data(), length);
    buffer[length] = '\0';
    return 0;
}

// ---- Searches ----

namespace {

// names is complete and sorted when the search starts, and next indexes the entry to report next.
struct PlainSearch {
    std::string folder;
    std::vector<std::string> names;  // matching entries, sorted
    size_t next = 0;
};

std::mutex searchMutex;
std::set<PlainSearch*> searches;

DateTimeRecord toLocalTime(time_t seconds) {
    DateTimeRecord record{};
    struct tm local;
    if (::localtime_r(&seconds, &local) == nullptr) return record;
    record.year = local.tm_year + 1900;
    record.month = local.tm_mon + 1;
    record.day = local.tm_mday;
    record.hour = local.tm_hour;
    record.minute = local.tm_min;
    record.second = local.tm_sec;
    return record;
}

// false when the entry has vanished since readdir, so advance skips it; with a null info the call
// only checks that the entry still exists. Symbolic links are followed.
bool describeEntry(const std::string& folder, const std::string& name, FileFindInfo* info) {
    std::string path = folder + "/" + name;
    struct statx details;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &details) != 0) {
        return false;
    }
    if (info == nullptr) return true;
    std::memset(info, 0, sizeof(*info));
    size_t length = std::min(name.size(), sizeof(info->name) - 1);
    std::memcpy(info->name, name.data(), length);
    bool directory = S_ISDIR(details.stx_mode);
    info->isDirectory = directory ? 1 : 0;
    uint64_t size = directory ? 0 : details.stx_size;
    // The size is split into 32-bit halves: 5 GiB (0x140000000) gives sizeHigh 1 and size
    // 0x40000000.
    info->size = static_cast<int32_t>(static_cast<uint32_t>(size));
    info->sizeHigh = static_cast<int32_t>(static_cast<uint32_t>(size >> 32));
    // Not every file system records a birth time; the last change stands in for it.
    time_t created =
        (details.stx_mask & STATX_BTIME) ? details.stx_btime.tv_sec : details.stx_ctime.tv_sec;
    info->creationTime = toLocalTime(created);
    info->lastWriteTime = toLocalTime(details.stx_mtime.tv_sec);
    return true;
}

// Fills info with the next entry that can still be described; false at the end.
bool advance(PlainSearch& search, FileFindInfo* info) {
    while (search.next < search.names.size()) {
        const std::string& name = search.names[search.next++];
        if (describeEntry(search.folder, name, info)) return true;
    }
    return false;
}

}  // namespace

FindHandle findFirstPlainFile(const char* pattern, FileFindInfo* info) {
    if (pattern == nullptr || pattern[0] == '\0') return -1;
    std::string path(pattern);
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return -1;

    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return -1;
    auto search = std::make_unique<PlainSearch>();
    search->folder = folder;
    while (dirent* entry = ::readdir(dir)) {
        // With flags 0 a leading dot is not special, so "*" also matches hidden names, "." and
        // "..".
        if (::fnmatch(name.c_str(), entry->d_name, 0) == 0) search->names.push_back(entry->d_name);
    }
    ::closedir(dir);
    // Sorted by byte value.
    std::sort(search->names.begin(), search->names.end());
    // When no match can be described, -1 is returned and the unique_ptr frees the search.
    if (!advance(*search, info)) return -1;

    std::lock_guard<std::mutex> lock(searchMutex);
    PlainSearch* raw = search.release();
    searches.insert(raw);
    return reinterpret_cast<FindHandle>(raw);
}

int findNextPlainFile(FindHandle handle, FileFindInfo* info) {
    std::lock_guard<std::mutex> lock(searchMutex);
    // Only addresses in the set are dereferenced, so a closed or unknown handle answers -1.
    auto found = searches.find(reinterpret_cast<PlainSearch*>(handle));
    if (found == searches.end()) return -1;
    return advance(**found, info) ? 0 : -1;
}

int findClosePlainFile(FindHandle handle) {
    std::lock_guard<std::mutex> lock(searchMutex);
    auto found = searches.find(reinterpret_cast<PlainSearch*>(handle));
    if (found == searches.end()) return -1;
    delete *found;
    searches.erase(found);
    return 0;
}
