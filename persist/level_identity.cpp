// The level file hash: FNV-1a over 64 bits, small and quick, and plenty to notice that a
// level file has been edited.
#include "persist/level_identity.h"

#include <cstdio>

namespace {

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr size_t kReadChunkBytes = 64 * 1024;

uint64_t continueHash(uint64_t hash, const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

}  // namespace

uint64_t levelFileHash(const void* bytes, size_t size) {
    return continueHash(kFnvOffsetBasis, static_cast<const unsigned char*>(bytes), size);
}

bool hashLevelFile(const std::string& path, uint64_t& hash, size_t maxBytes) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // Read in pieces rather than trusting the size the file claims: a folder, a pipe or
    // a file still growing is measured by what actually comes out of it.
    unsigned char chunk[kReadChunkBytes];
    uint64_t h = kFnvOffsetBasis;
    size_t total = 0;
    bool fine = true;
    for (;;) {
        const size_t got = fread(chunk, 1, sizeof chunk, file);
        total += got;
        if (total > maxBytes) {
            fine = false;
            break;
        }
        h = continueHash(h, chunk, got);
        if (got < sizeof chunk) {
            fine = ferror(file) == 0;
            break;
        }
    }
    fclose(file);
    if (fine) hash = h;
    return fine;
}
