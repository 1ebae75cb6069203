/*
 * Reads each deck file in step with its solutions file, so line n of one belongs to line n of the
 * other. Each deal is parsed first and then replayed, and a failure names the set and the deal's
 * line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "solver/table.h"

namespace tallowby::solver {
namespace {

// Every shipped solution, replayed on the plain rules model, must collect
// all 52 cards in its set's draw mode.
TEST(ShippedDeals, EverySolutionWins) {
    struct Set {
        const char* name;
        int draw;
    };
    for (const Set set : {Set{"GCSet1_EASY", 1}, Set{"GCSet1_HARD", 1}, Set{"GCSet2_EASY", 3}, Set{"GCSet2_HARD", 3}}) {
        const std::string base = std::string(TALLOWBY_TEST_ASSETS) + "/decks/" + set.name;
        std::ifstream decks(base + ".txt"), solutions(base + ".solutions.txt");
        ASSERT_TRUE(decks && solutions) << base;
        int count = 0;
        for (std::string deck_line, solution; std::getline(decks, deck_line);) {
            ++count;
            // Stops the test when solutions run out, as no later deal could be paired.
            ASSERT_TRUE(std::getline(solutions, solution)) << set.name << ": no solution for deal " << count;
            std::string error;
            const auto deal = parse_deal(deck_line, &error);
            ASSERT_TRUE(deal) << set.name << ":" << count << ": " << error;
            const ReplayResult r = replay(*deal, set.draw, solution);
            EXPECT_TRUE(r.won) << set.name << ":" << count << ": " << r.error;
        }
        // Guards against a truncated or empty deck file, for which the loop would pass with few or
        // no deals checked.
        EXPECT_EQ(count, 1000) << set.name;
    }
}

}  // namespace
}  // namespace tallowby::solver
