#pragma once
// Writes archive files for tests and benchmarks: a folder tree of files,
// stored or LZ-compressed, in format versions 0 to 3, scrambled with a key.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/FileBytes.h"

// Where the writer put things (absolute file offsets), for tests that damage them.
struct ArchiveLayout {
    uint32_t headerBlockOffset = 0;
    uint32_t headerBlockSize = 0;
    uint32_t fileTableOffset = 0;  // from the start of the header block
    uint32_t dirTableOffset = 0;   // from the start of the header block
    uint32_t dataAreaOffset = 0;
    std::map<std::string, uint32_t> entries;      // path -> its file-table entry
    std::map<std::string, uint32_t> directories;  // path ("" root) -> its directory record
    std::map<std::string, uint32_t> names;        // path -> its name record
    std::map<std::string, uint32_t> data;         // path -> its data (or LZ block)
};

class ArchiveWriter {
public:
    using Key = std::array<uint8_t, 12>;

    explicit ArchiveWriter(uint16_t version = 3) : version_(version) {}

    // Paths use '/'; their folders are made as needed. Names keep their case.
    void addFile(const std::string& path, std::vector<uint8_t> data, bool compress = false);
    void addFile(const std::string& path, const std::string& text, bool compress = false) {
        addFile(path, std::vector<uint8_t>(text.begin(), text.end()), compress);
    }
    void addDirectory(const std::string& path);

    // Stores a file asked to be compressed when its block would not be smaller.
    bool storeIncompressible = false;
    uint64_t creationTime = 0;  // Windows FILETIME of every entry
    uint64_t lastWriteTime = 0;

    // The archive before scrambling.
    std::vector<uint8_t> buildDecoded(ArchiveLayout* layout = nullptr) const;
    // The archive scrambled with `key`.
    std::vector<uint8_t> build(const Key& key, ArchiveLayout* layout = nullptr) const;
    void writeTo(const std::string& path, const Key& key) const;

    // XORs bytes with key[(position + i) % 12].
    static void scramble(std::vector<uint8_t>& bytes, const Key& key, uint64_t position = 0);

    // The lookup form of a name: ASCII upper-cased, Shift-JIS pairs kept.
    static std::string upperName(const std::string& name);

private:
    struct Node {
        std::string name;
        bool directory = false;
        bool compress = false;
        std::vector<uint8_t> data;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* folder(const std::string& path);

    uint16_t version_;
    Node root_ = rootNode();
    static Node rootNode() {
        Node node;
        node.directory = true;
        return node;
    }
};

// Little-endian field access in byte buffers.
inline void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t getU32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
inline void putU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
