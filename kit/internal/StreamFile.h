#pragma once
// Whole-file reading through the kit's StreamOps, as the kit's loaders do it.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator whose resize leaves new elements uninitialised: a whole-file buffer is read over
// at once, so clearing it first would only cost start-up time.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A whole file's bytes.
using FileBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// Reads the whole file into `out`; false (and `out` empty) when it cannot be opened or read, or
// is larger than largestAssetBytes, with a short reason in `reason` when one is asked for.
bool readWholeStream(const char* path, FileBytes& out, const char** reason = nullptr);
