#pragma once
// Whole files as bytes, for tests and benchmarks; a file that cannot be opened throws.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a file whose mode keeps them from its owner (root reads them anyway): read
// permission is lent to the owner for the read and taken back, so that a test that is no root
// reads a player's unreadable file too.
inline std::vector<uint8_t> readBytesLendingRead(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::perms mode = fs::status(path).permissions();
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
    std::vector<uint8_t> bytes = readBytes(path);
    fs::permissions(path, mode);
    return bytes;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("short write to " + path);
}
