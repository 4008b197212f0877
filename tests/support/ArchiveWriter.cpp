/*
 * Builds archive images from an in-memory tree. addFile and addDirectory grow a tree of Nodes
 * under root_ through folder(). buildDecoded then walks that tree once to lay out a 24-byte
 * header, a header block (name records, file-table entries and directory records) and the data
 * area. build scrambles the whole image with the 12-byte key, and writeTo stores the result.
 * Offsets stay relative to their section while the pieces grow, and become absolute only for the
 * optional ArchiveLayout.
 */
#include "support/ArchiveWriter.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/LzCompressor.h"

namespace {

// Lead byte of a Shift-JIS pair. The byte after it may fall in the range a to z and must not be
// upper-cased.
bool isLead(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

void putU64(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
    putU32(bytes, at, static_cast<uint32_t>(value));
    putU32(bytes, at + 4, static_cast<uint32_t>(value >> 32));
}

// Empty parts are dropped: "a//b/" gives {"a","b"}, and "" gives none, which folder() takes as the
// root. The bound start <= size keeps the text after the last slash.
std::vector<std::string> splitSlash(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// A lead byte with a byte after it skips that byte. A lead byte at the very end is not a letter,
// so it stays as it is.
std::string ArchiveWriter::upperName(const std::string& name) {
    std::string upper = name;
    for (size_t i = 0; i < upper.size(); ++i) {
        uint8_t byte = static_cast<uint8_t>(upper[i]);
        if (isLead(byte) && i + 1 < upper.size()) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 0x20);
        }
    }
    return upper;
}

// Only a directory child with exactly the same name matches. A file of that name, or a name that
// differs in case, gets a new directory beside it.
ArchiveWriter::Node* ArchiveWriter::folder(const std::string& path) {
    Node* node = &root_;
    for (const std::string& part : splitSlash(path)) {
        Node* next = nullptr;
        for (auto& child : node->children) {
            if (child->directory && child->name == part) next = child.get();
        }
        if (next == nullptr) {
            node->children.push_back(std::make_unique<Node>());
            next = node->children.back().get();
            next->name = part;
            next->directory = true;
        }
        node = next;
    }
    return node;
}

void ArchiveWriter::addDirectory(const std::string& path) { folder(path); }

// Adding the same path twice gives two entries, because no existing file is looked up.
void ArchiveWriter::addFile(const std::string& path, std::vector<uint8_t> data, bool compress) {
    size_t slash = path.rfind('/');
    Node* parent = folder(slash == std::string::npos ? "" : path.substr(0, slash));
    auto file = std::make_unique<Node>();
    file->name = slash == std::string::npos ? path : path.substr(slash + 1);
    file->data = std::move(data);
    // Below version 2 an entry has no compressed-size field at +40, so compression is dropped
    // here.
    file->compress = compress && version_ >= 2;
    parent->children.push_back(std::move(file));
}

std::vector<uint8_t> ArchiveWriter::buildDecoded(ArchiveLayout* layout) const {
    // Directories in breadth-first order, each with its entries side by side.
    struct Dir {
        const Node* node;
        std::string path;
        int parent;
    };
    // dirs grows while it is walked, and the loop tests the live size, so it reaches every added
    // directory. Index d is the directory's record number.
    std::vector<Dir> dirs{{&root_, "", -1}};
    for (size_t d = 0; d < dirs.size(); ++d) {
        for (const auto& child : dirs[d].node->children) {
            if (child->directory) {
                std::string path =
                    dirs[d].path.empty() ? child->name : dirs[d].path + "/" + child->name;
                dirs.push_back({child.get(), path, static_cast<int>(d)});
            }
        }
    }
    auto dirIndex = [&](const Node* node) {
        for (size_t d = 0; d < dirs.size(); ++d) {
            if (dirs[d].node == node) return static_cast<uint32_t>(d);
        }
        throw std::logic_error("directory");
    };

    // Version 2 and later add a 4-byte compressed-size field at +40.
    const uint32_t entrySize = version_ < 2 ? 40 : 44;
    std::vector<uint8_t> names;
    std::vector<uint8_t> files;
    std::vector<uint8_t> dirTable(dirs.size() * 16);
    std::vector<uint8_t> dataArea;
    ArchiveLayout local;
    struct Pending {
        size_t entry;
        std::string path;
    };
    std::vector<Pending> pendingEntries;

    for (size_t d = 0; d < dirs.size(); ++d) {
        const Dir& dir = dirs[d];
        // Directory record: a zero word, the parent's record offset (0xFFFFFFFF for the root), the
        // child count, and the file-table offset of its first entry. That offset holds because all
        // of a directory's entries are written together here.
        putU32(dirTable, d * 16, 0);
        putU32(dirTable, d * 16 + 4,
               dir.parent < 0 ? 0xFFFFFFFF : static_cast<uint32_t>(dir.parent) * 16);
        putU32(dirTable, d * 16 + 8, static_cast<uint32_t>(dir.node->children.size()));
        putU32(dirTable, d * 16 + 12, static_cast<uint32_t>(files.size()));
        local.directories[dir.path] = static_cast<uint32_t>(d * 16);
        for (const auto& child : dir.node->children) {
            std::string path = dir.path.empty() ? child->name : dir.path + "/" + child->name;
            // Name record.
            std::string upper = upperName(child->name);
            uint32_t nameOffset = static_cast<uint32_t>(names.size());
            // The upper-cased name gets at least one zero byte, in 4-byte words: "AB" gives 1,
            // "ABCD" gives 2. The sum wraps at 16 bits.
            uint16_t words = static_cast<uint16_t>(upper.size() / 4 + 1);
            uint16_t sum = 0;
            for (char c : upper) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
            names.resize(names.size() + 4 + words * 4u, 0);
            putU16(names, nameOffset, words);
            putU16(names, nameOffset + 2, sum);
            std::copy(upper.begin(), upper.end(), names.begin() + nameOffset + 4);
            // The name in its own case follows, NUL-ended and padded to 4 bytes. For "ab": 4 + 4 +
            // 4 = 12 bytes, with sum 0x83.
            names.insert(names.end(), child->name.begin(), child->name.end());
            names.push_back(0);
            while (names.size() % 4 != 0) names.push_back(0);
            local.names[path] = nameOffset;
            // Entry.
            size_t entry = files.size();
            files.resize(files.size() + entrySize, 0);
            putU32(files, entry, nameOffset);
            putU32(files, entry + 4, child->directory ? 0x10 : 0x20);
            // lastWriteTime fills two of the three time fields.
            putU64(files, entry + 8, creationTime);
            putU64(files, entry + 16, lastWriteTime);
            putU64(files, entry + 24, lastWriteTime);
            if (child->directory) {
                // A directory entry points at its directory record; the size field at +36 stays
                // zero.
                putU32(files, entry + 32, dirIndex(child.get()) * 16);
                if (entrySize == 44) putU32(files, entry + 40, 0xFFFFFFFF);
            } else {
                uint32_t dataOffset = static_cast<uint32_t>(dataArea.size());
                putU32(files, entry + 32, dataOffset);
                putU32(files, entry + 36, static_cast<uint32_t>(child->data.size()));
                std::vector<uint8_t> block;
                if (child->compress) block = LzCompressor::compress(child->data);
                // Without storeIncompressible, a larger block is still kept. Otherwise a block
                // that is not smaller falls back to stored bytes, marked 0xFFFFFFFF at +40.
                if (child->compress &&
                    !(storeIncompressible && block.size() >= child->data.size())) {
                    dataArea.insert(dataArea.end(), block.begin(), block.end());
                    putU32(files, entry + 40, static_cast<uint32_t>(block.size()));
                } else {
                    dataArea.insert(dataArea.end(), child->data.begin(), child->data.end());
                    if (entrySize == 44) putU32(files, entry + 40, 0xFFFFFFFF);
                }
                local.data[path] = dataOffset;
            }
            pendingEntries.push_back({entry, path});
        }
    }

    // Example: one root file "ab" in version 3 gives names 12, files 44 and dirTable 16, so
    // fileTableOffset 12, dirTableOffset 56, blockSize 72 and dataAreaOffset 96.
    const uint32_t headerBlockOffset = 24;
    const uint32_t fileTableOffset = static_cast<uint32_t>(names.size());
    const uint32_t dirTableOffset = fileTableOffset + static_cast<uint32_t>(files.size());
    const uint32_t blockSize = dirTableOffset + static_cast<uint32_t>(dirTable.size());
    const uint32_t dataAreaOffset = headerBlockOffset + blockSize;

    std::vector<uint8_t> out(24);
    putU16(out, 0, 0x5844);
    putU16(out, 2, version_);
    putU32(out, 4, blockSize);
    putU32(out, 8, dataAreaOffset);
    putU32(out, 12, headerBlockOffset);
    putU32(out, 16, fileTableOffset);
    putU32(out, 20, dirTableOffset);
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), files.begin(), files.end());
    out.insert(out.end(), dirTable.begin(), dirTable.end());
    out.insert(out.end(), dataArea.begin(), dataArea.end());

    // Section-relative offsets are shifted here to absolute file offsets.
    if (layout != nullptr) {
        local.headerBlockOffset = headerBlockOffset;
        local.headerBlockSize = blockSize;
        local.fileTableOffset = fileTableOffset;
        local.dirTableOffset = dirTableOffset;
        local.dataAreaOffset = dataAreaOffset;
        for (auto& [path, offset] : local.directories) offset += headerBlockOffset + dirTableOffset;
        for (auto& [path, offset] : local.names) offset += headerBlockOffset;
        for (auto& [path, offset] : local.data) offset += dataAreaOffset;
        for (const Pending& p : pendingEntries) {
            local.entries[p.path] =
                static_cast<uint32_t>(headerBlockOffset + fileTableOffset + p.entry);
        }
        *layout = std::move(local);
    }
    return out;
}

// The layout is filled before scrambling, which changes no length, so its offsets still hold.
std::vector<uint8_t> ArchiveWriter::build(const Key& key, ArchiveLayout* layout) const {
    std::vector<uint8_t> bytes = buildDecoded(layout);
    scramble(bytes, key);
    return bytes;
}

void ArchiveWriter::writeTo(const std::string& path, const Key& key) const {
    writeBytes(path, build(key));
}

// position lets a slice that starts mid-file use the same key phase as the whole file. Applying
// the XOR twice restores the bytes.
void ArchiveWriter::scramble(std::vector<uint8_t>& bytes, const Key& key, uint64_t position) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[(position + i) % 12];
}
