#pragma once
// Damaging a saved SQLite store byte by byte, and what a damaged file still
// holds where it can be read. For the corrupted-store tests of the store
// and of the game.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace tallowby::test {

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The count of cases to run: TALLOWBY_FUZZ_CASES when set, else `ordinary`.
inline int fuzz_cases(int ordinary) {
    const char* text = std::getenv("TALLOWBY_FUZZ_CASES");
    return text && *text ? std::atoi(text) : ordinary;
}

// The first seed: TALLOWBY_FUZZ_SEED when set, else 1. A failure names the
// seed of its case, so one case can be run again on its own.
inline unsigned fuzz_first_seed() {
    const char* text = std::getenv("TALLOWBY_FUZZ_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 1u;
}

// Files written by the thousand are cheap on a memory file system.
inline std::filesystem::path scratch_base() {
    std::error_code ignored;
    return std::filesystem::is_directory("/dev/shm", ignored) ? std::filesystem::path("/dev/shm")
                                                               : std::filesystem::temp_directory_path();
}

// One kind of damage, chosen and placed by `gen`; `what` says which.
inline std::string damaged(std::string bytes, std::mt19937& gen, std::string& what) {
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
    const auto random_byte = [&] { return static_cast<char>(gen() & 0xff); };
    // The header and the first pages hold what every reader needs first;
    // aim there as often as anywhere else.
    const auto offset = [&] {
        return pick(2) == 0 ? pick(std::min<std::size_t>(bytes.size(), 4096)) : pick(bytes.size());
    };
    switch (pick(6)) {
    case 0: {
        const std::size_t n = 1 + pick(8);
        what = std::to_string(n) + " random byte(s)";
        for (std::size_t i = 0; i < n; ++i) bytes[offset()] = random_byte();
        break;
    }
    case 1: {
        const std::size_t at = offset(), n = std::min(1 + pick(256), bytes.size() - at);
        what = "a run of " + std::to_string(n) + " random bytes at " + std::to_string(at);
        for (std::size_t i = 0; i < n; ++i) bytes[at + i] = random_byte();
        break;
    }
    case 2: {
        const std::size_t n = 1 + pick(4);
        what = std::to_string(n) + " flipped bit(s)";
        for (std::size_t i = 0; i < n; ++i) bytes[offset()] ^= static_cast<char>(1u << pick(8));
        break;
    }
    case 3: {
        const std::size_t page = pick(bytes.size() / 4096);
        what = "page " + std::to_string(page + 1) + " zeroed";
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(page * 4096),
                  bytes.begin() + static_cast<std::ptrdiff_t>((page + 1) * 4096), '\0');
        break;
    }
    case 4: {
        // Short files often: 0, 1 and header-sized ones are the corners.
        const std::size_t corners[] = {0, 1, 2, 99, 100, 101, 4095, 4096, 4097};
        const std::size_t at = pick(3) == 0 ? corners[pick(std::size(corners))] : pick(bytes.size());
        what = "cut to " + std::to_string(at) + " bytes";
        bytes.resize(std::min(at, bytes.size()));
        break;
    }
    default: {
        const std::size_t at = offset();
        what = "a byte at " + std::to_string(at) + " and a cut";
        bytes[at] = random_byte();
        bytes.resize(at + pick(bytes.size() - at));
        break;
    }
    }
    return bytes;
}

// Each readable int value of `keys` in a damaged store file, found the two
// ways a reader can get at a row: a full scan (up to where the damage stops
// it) and a lookup by key. Read from a copy in `scratch`, so the file under
// test is not touched.
inline std::map<std::string, std::set<std::int32_t>> readable_ints(const std::filesystem::path& damaged_file,
                                                                  const std::filesystem::path& scratch,
                                                                  const std::vector<std::string>& keys) {
    namespace fs = std::filesystem;
    std::map<std::string, std::set<std::int32_t>> found;
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    fs::create_directories(scratch);
    const fs::path copy = scratch / "copy.db";
    fs::copy_file(damaged_file, copy);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return found;
    }
    const std::set<std::string> wanted(keys.begin(), keys.end());
    const auto take = [&](sqlite3_stmt* row) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!key || !wanted.count(key) || sqlite3_column_int(row, 1) != 0 ||
            sqlite3_column_type(row, 2) != SQLITE_INTEGER)
            return;
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v >= INT32_MIN && v <= INT32_MAX) found[key].insert(static_cast<std::int32_t>(v));
    };
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &scan, nullptr) == SQLITE_OK)
        while (sqlite3_step(scan) == SQLITE_ROW) take(scan);
    sqlite3_finalize(scan);
    sqlite3_stmt* lookup = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE key = ?1", -1, &lookup, nullptr) ==
        SQLITE_OK) {
        for (const auto& key : keys) {
            sqlite3_reset(lookup);
            sqlite3_bind_text(lookup, 1, key.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(lookup) == SQLITE_ROW) take(lookup);
        }
    }
    sqlite3_finalize(lookup);
    sqlite3_close(db);
    return found;
}

// One case of a damage test: the pristine store damaged by the generator of
// `seed`, written as its own file in folder `case<n>` of `dir`, and what of
// `keys` could still be read from it.
struct DamagedCase {
    std::filesystem::path file;
    std::string what;  // the damage, for the trace of a failure
    std::map<std::string, std::set<std::int32_t>> readable;
};

inline DamagedCase damaged_case(const std::string& pristine, unsigned seed, const std::filesystem::path& dir,
                                std::size_t n, const std::vector<std::string>& keys) {
    std::mt19937 gen(seed);
    DamagedCase c;
    const std::string bytes = damaged(pristine, gen, c.what);
    const std::filesystem::path folder = dir / ("case" + std::to_string(n));
    std::filesystem::create_directories(folder);
    c.file = folder / "prefs.db";
    put_bytes(c.file, bytes);
    c.readable = readable_ints(c.file, dir / "scratch", keys);
    return c;
}

}  // namespace tallowby::test
