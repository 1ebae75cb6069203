// A saved store damaged byte by byte, thousands of times: random bytes,
// runs of junk, flipped bits, zeroed pages and truncation. Whatever the
// damage, opening the store must not crash or hang, must leave a store that
// works, and must keep every lifetime figure the damaged file still holds
// where it can be read.
//
// TALLOWBY_FUZZ_CASES=N runs N cases instead of the ordinary count;
// TALLOWBY_FUZZ_SEED=S starts from another seed (a failure names its seed).
// The cases are dealt over a few shards, so a parallel test run takes them
// side by side.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"
#include "support/store_damage.h"
#include "support/temp_dir.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue, std::less<>>;

constexpr int kOrdinaryCases = 2000;
constexpr int kShards = 4;

// The player's figures the store is asked to carry over from a damaged file.
const std::vector<std::string> kLifetime = {"number_of_play", "win_number", "lost_number", "undo_number",
                                            "played_hour",    "played_min", "played_sec",  "score",
                                            "move",           "coins",      "draw_count",  "back_theme"};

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
    return test::file_bytes(file);
}

class CorruptedStore : public ::testing::TestWithParam<int> {};

TEST_P(CorruptedStore, DamagedBytesNeverCrashNeverLoseReadableFiguresAndLeaveAWorkingStore) {
    const int shard = GetParam();
    test::TempDir dir(test::scratch_base());
    const std::string pristine = saved_store_bytes(dir.path());
    ASSERT_GT(pristine.size(), 3u * 4096) << "the saved store should span several pages";

    const int cases = test::fuzz_cases(kOrdinaryCases);
    const unsigned first_seed = test::fuzz_first_seed();
    SqliteBackend::Options options;
    options.carried_keys = kLifetime;
    options.lock_wait = std::chrono::milliseconds(0);  // nothing else holds these files
    int moved_aside = 0, carried_any = 0, opened_as_sound = 0;
    int ran = 0;
    for (int i = shard; i < cases; i += kShards, ++ran) {
        const unsigned seed = first_seed + static_cast<unsigned>(i);
        const auto damaged = test::damaged_case(pristine, seed, dir.path(), static_cast<std::size_t>(i), kLifetime);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + damaged.what);
        const fs::path& file = damaged.file;
        const auto& readable = damaged.readable;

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
        fs::remove_all(file.parent_path());
        if (testing::Test::HasFailure()) break;  // the seed above reproduces it
    }
    RecordProperty("cases", ran);
    RecordProperty("moved_aside", moved_aside);
    RecordProperty("opened_as_sound", opened_as_sound);
    RecordProperty("moved_aside_with_figures_carried", carried_any);
    // The damage must reach both outcomes, or the test shows little.
    if (ran >= 200) {
        EXPECT_GT(moved_aside, ran / 10);
        EXPECT_GT(carried_any, 0);
        EXPECT_GT(opened_as_sound, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CorruptedStore, ::testing::Range(0, kShards));

}  // namespace
}  // namespace tallowby
