// The game on a saved store damaged byte by byte: random bytes, runs of
// junk, flipped bits, zeroed pages and truncation. Whatever the damage, the
// launch must not crash or hang, must show a legal table and keep playing,
// and must not lower a lifetime counter below what the damaged file still
// holds where it can be read.
//
// TALLOWBY_FUZZ_CASES=N runs N cases instead of the ordinary count;
// TALLOWBY_FUZZ_SEED=S starts from another seed (a failure names its seed).
// The cases are dealt over a few shards, so a parallel test run takes them
// side by side.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "driver/sim_session.h"
#include "support/store_damage.h"
#include "support/temp_dir.h"
#include "table/card_creator.h"
#include "table/game_manager.h"
#include "table_check.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using sim::SessionOptions;
using sim::SimSession;

constexpr int kOrdinaryCases = 1000;
constexpr int kShards = 4;

// Seeds of larger runs that once found a fault, run every time first:
// 11630 turns "table" into "tabLe" in the schema row, which SQLite still
// reads as the table while a lookup by type misses it.
constexpr unsigned kFoundSeeds[] = {11630};

// Counters only go up; settings and best results may fall back to their
// defaults when what the file holds is out of range.
const std::vector<std::string> kCounters = {"number_of_play", "win_number", "lost_number", "undo_number"};

void run(SimSession& session, const std::string& line) {
    const auto failure = session.run_line(line);
    ASSERT_FALSE(failure) << line << ": " << failure->message;
}

// A game in progress after a few moves, with a player's history behind it.
std::string saved_game_bytes(const fs::path& dir) {
    const fs::path file = dir / "pristine.db";
    {
        SimSession session(SessionOptions{file, TALLOWBY_TEST_DATA, false});
        for (const char* line :
             {"pref int number_of_play 11", "pref int win_number 7", "pref int lost_number 4",
              "pref int undo_number 2", "pref int coins 1500", "pref int back_theme 3", "pref int try_again 1",
              "pref text try_again_draw_count 1", "pref text try_again_diff EASY", "pref text try_again_random_deck 1",
              "pref text try_again_deal_set 2",
              "launch", "settle", "moves 305>p2 s s s", "wait 5", "settle", "quit"})
            run(session, line);
    }
    return test::file_bytes(file);
}

class CorruptedStoreGame : public ::testing::TestWithParam<int> {};

TEST_P(CorruptedStoreGame, DamagedBytesStillLaunchALegalTableAndKeepTheCounters) {
    const int shard = GetParam();
    test::TempDir dir(test::scratch_base());
    const std::string pristine = saved_game_bytes(dir.path());
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(pristine.size(), 3u * 4096) << "the saved store should span several pages";

    const int cases = test::fuzz_cases(kOrdinaryCases);
    const unsigned first_seed = test::fuzz_first_seed();
    std::vector<unsigned> seeds;
    if (shard == 0) seeds.assign(std::begin(kFoundSeeds), std::end(kFoundSeeds));
    for (int i = shard; i < cases; i += kShards) seeds.push_back(first_seed + static_cast<unsigned>(i));
    int resumed = 0;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const unsigned seed = seeds[i];
        const auto damaged = test::damaged_case(pristine, seed, dir.path(), i, kCounters);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + damaged.what);
        const fs::path& file = damaged.file;
        const auto& readable = damaged.readable;

        {
            SimSession session(SessionOptions{file, TALLOWBY_TEST_DATA, false});
            run(session, "launch");
            run(session, "settle");
            ASSERT_TRUE(GameManager::instance && CardCreator::instance);
            EXPECT_EQ(test::table_fault(*GameManager::instance, *CardCreator::instance), "")
                << test::view_of(*GameManager::instance);
            resumed += GameManager::instance->isLoaded;
            std::string log;
            for (const auto& line : session.log().take_lines()) log += "\n  " + line;
            for (const auto& [key, values] : readable) {
                EXPECT_GE(session.store().get_int(key, 0), *values.begin())
                    << key << " went below what the damaged file held; the log:" << log;
            }
            // The table keeps playing: a draw, its undo, a fresh game.
            for (const char* line : {"tap stock", "settle", "press undo", "settle", "press pause", "settle",
                                     "press new_game", "settle"})
                run(session, line);
            EXPECT_EQ(test::table_fault(*GameManager::instance, *CardCreator::instance), "")
                << test::view_of(*GameManager::instance);
            run(session, "quit");
        }
        fs::remove_all(file.parent_path());
        if (HasFailure()) break;  // the seed above reproduces it
    }
    RecordProperty("cases", static_cast<int>(seeds.size()));
    RecordProperty("resumed_saved_game", resumed);
    if (seeds.size() >= 100) {
        EXPECT_GT(resumed, 0) << "no damage left the saved game readable: the test showed little";
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CorruptedStoreGame, ::testing::Range(0, kShards));

}  // namespace
}  // namespace tallowby
