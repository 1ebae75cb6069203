// A saved store damaged byte by byte, thousands of times: random bytes,
// runs of junk, flipped bits, zeroed pages and truncation. Whatever the
// damage, opening the store must not crash or hang, must leave a store that
// works, and must keep every lifetime figure the damaged file still holds
// where it can be read.
//
// TALLOWBY_FUZZ_CASES=N runs N cases instead of the ordinary count;
// TALLOWBY_FUZZ_SEED=S starts from another seed (a failure names its seed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue, std::less<>>;

constexpr int kOrdinaryCases = 2000;

// The player's figures the store is asked to carry over from a damaged file.
const std::vector<std::string> kLifetime = {"number_of_play", "win_number", "lost_number", "undo_number",
                                            "played_hour",    "played_min", "played_sec",  "score",
                                            "move",           "coins",      "draw_count",  "back_theme"};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int env_int(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// A store shaped like a saved game: the lifetime figures and settings, the
// steering flags and a few hundred per-card keys, closed cleanly (no journal).
std::string saved_store_bytes(const fs::path& dir) {
    const fs::path file = dir / "pristine.db";
    {
        Log log;
        PreferenceStore store(std::make_unique<SqliteBackend>(file, log));
        int figure = 3;
        for (const auto& key : kLifetime) store.set_int(key, figure += 7);
        store.set_int("isSaved", 1);
        store.set_text("try_again_diff", "HARD");
        store.set_float("time_sec", 41.5f);
        for (int card = 0; card < 52; ++card) {
            const std::string name = "card_" + std::string(card < 10 ? "0" : "") + std::to_string(card);
            for (const char* family : {"collector:", "!collector:", "stack:", "stack_index:", "enable:"})
                store.set_int(std::string(family) + name, card % 7);
            store.set_int("try_collector:" + name, card % 4);
        }
        store.close();
    }
    return read_file(file);
}

// Each readable int value of the lifetime keys in a damaged file, found the
// two ways a reader can get at a row: a full scan (up to where the damage
// stops it) and a lookup by key. Read from a copy, so the file under test is
// not touched.
std::map<std::string, std::set<std::int32_t>> readable_figures(const fs::path& damaged, const fs::path& scratch) {
    std::map<std::string, std::set<std::int32_t>> found;
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    fs::create_directories(scratch);
    const fs::path copy = scratch / "copy.db";
    fs::copy_file(damaged, copy);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return found;
    }
    const std::set<std::string> wanted(kLifetime.begin(), kLifetime.end());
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
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE key = ?1", -1, &lookup, nullptr) == SQLITE_OK) {
        for (const auto& key : kLifetime) {
            sqlite3_reset(lookup);
            sqlite3_bind_text(lookup, 1, key.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(lookup) == SQLITE_ROW) take(lookup);
        }
    }
    sqlite3_finalize(lookup);
    sqlite3_close(db);
    return found;
}

// One kind of damage, chosen and placed by the generator.
std::string damaged(std::string bytes, std::mt19937& gen, std::string& what) {
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
    const auto random_byte = [&] { return static_cast<char>(gen() & 0xff); };
    // The header and the first pages hold what every reader needs first;
    // aim there as often as anywhere else.
    const auto offset = [&] { return pick(2) == 0 ? pick(std::min<std::size_t>(bytes.size(), 4096)) : pick(bytes.size()); };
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
        // Short files first: 0, 1 and header-sized ones are the corners.
        const std::size_t corners[] = {0, 1, 2, 99, 100, 101, 4095, 4096, 4097};
        const std::size_t at = pick(3) == 0 ? corners[pick(std::size(corners))] : pick(bytes.size());
        what = "cut to " + std::to_string(at) + " bytes";
        bytes.resize(at);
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

// Every case syncs a few small files to disk; in memory that costs nothing.
fs::path scratch_base() {
    std::error_code ignored;
    return fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

TEST(CorruptedStore, DamagedBytesNeverCrashNeverLoseReadableFiguresAndLeaveAWorkingStore) {
    test::TempDir dir(scratch_base());
    const std::string pristine = saved_store_bytes(dir.path());
    ASSERT_GT(pristine.size(), 3u * 4096) << "the saved store should span several pages";

    const int cases = env_int("TALLOWBY_FUZZ_CASES", kOrdinaryCases);
    const unsigned first_seed = static_cast<unsigned>(env_int("TALLOWBY_FUZZ_SEED", 1));
    SqliteBackend::Options options;
    options.carried_keys = kLifetime;
    options.lock_wait = std::chrono::milliseconds(0);  // nothing else holds these files
    int moved_aside = 0, carried_any = 0, opened_as_sound = 0;
    for (int i = 0; i < cases; ++i) {
        const unsigned seed = first_seed + static_cast<unsigned>(i);
        std::mt19937 gen(seed);
        std::string what;
        const std::string bytes = damaged(pristine, gen, what);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + what);

        const fs::path folder = dir / ("case" + std::to_string(i));
        fs::create_directories(folder);
        const fs::path file = folder / "prefs.db";
        write_file(file, bytes);
        const auto readable = readable_figures(file, dir / "scratch");

        Log log;
        Values seen;
        {
            PreferenceStore store(std::make_unique<SqliteBackend>(file, log, options));
            seen = store.all();
            // The store takes writes whatever it was opened from.
            store.set_int("after", i);
        }
        const auto lines = log.take_lines();
        ASSERT_LE(lines.size(), 1u) << "one line at most for what happened to the file: " << lines.back();
        const bool was_moved = !lines.empty() && lines[0].find("moved it aside") != std::string::npos;
        moved_aside += was_moved;
        opened_as_sound += lines.empty();

        bool carried = false;
        for (const auto& [key, values] : readable) {
            const auto it = seen.find(key);
            ASSERT_NE(it, seen.end()) << key << " could be read from the damaged file but was lost";
            const auto* v = std::get_if<std::int32_t>(&it->second);
            ASSERT_TRUE(v) << key << " changed its type";
            EXPECT_TRUE(values.count(*v)) << key << " = " << *v << " is none of the values the file held";
            EXPECT_GE(*v, *values.begin()) << key << " went below what the file held";
            carried = carried || was_moved;
        }
        carried_any += carried;

        // Whatever happened, the store at the usual place now opens quietly
        // and holds the write made after the damage.
        Log again;
        {
            PreferenceStore store(std::make_unique<SqliteBackend>(file, again, options));
            EXPECT_EQ(store.get_int("after", -1), i);
        }
        const auto again_lines = again.take_lines();
        EXPECT_TRUE(again_lines.empty()) << again_lines.front();
        fs::remove_all(folder);
        if (testing::Test::HasFailure()) break;  // the seed above reproduces it
    }
    RecordProperty("cases", cases);
    RecordProperty("moved_aside", moved_aside);
    RecordProperty("opened_as_sound", opened_as_sound);
    RecordProperty("moved_aside_with_figures_carried", carried_any);
    // The damage must reach both outcomes, or the test shows little.
    if (cases >= 200) {
        EXPECT_GT(moved_aside, cases / 10);
        EXPECT_GT(carried_any, 0);
        EXPECT_GT(opened_as_sound, 0);
    }
}

}  // namespace
}  // namespace tallowby
