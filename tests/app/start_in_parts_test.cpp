// The table started in parts (its scene built, woken and started a piece a
// call, as the browser's start runs it) is the table started whole: the
// same deal laid out the same way, the same records, sounds and log.

#include <gtest/gtest.h>


#include <functional>
#include <utility>

#include "driver/sim_session.h"
#include "platform/draw_list.h"
#include "platform/engine.h"

namespace tallowby {
namespace {

constexpr double kFrame = 1.0 / 60;

// The table, and what the game did since the last look: its sounds, log
// lines and records (the dump takes them), and what a frame would draw.
struct Seen {
    nlohmann::json dump;
    DrawList drawn;
};

Seen seen(sim::SimSession& session) { return {session.dump(), build_draw_list(*session.engine())}; }

void expect_same(const Seen& parts, const Seen& whole) {
    // Part by part, so that a difference names its part.
    EXPECT_EQ(parts.dump.size(), whole.dump.size());
    for (const auto& [key, value] : whole.dump.items()) EXPECT_EQ(parts.dump.value(key, nlohmann::json()), value) << key;
    EXPECT_FALSE(whole.drawn.empty());
    EXPECT_TRUE(parts.drawn == whole.drawn);
}

// One run of the game (a session of its own: two at once would share the
// store's claim): the table after its first two frames, then after a move.
// With `enough` each of those frames runs a piece at a time; `pieces`
// counts the pieces of each.
struct GameRun {
    Seen first, after_move;
    int first_frame_pieces = 0, second_frame_pieces = 0;
};

GameRun run_game(bool in_parts, bool resumed = false) {
    GameRun r;
    sim::SimSession session(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    session.set_surface({1170, 2532, 3});
    if (resumed) {
        // A game under way left, to be taken up again by the launch below.
        for (const char* line : {"launch", "settle", "tap stock", "settle", "quit"})
            EXPECT_FALSE(session.run_line(line).has_value()) << line;
    }
    int pieces = 0;
    const std::function<bool()> enough = [&pieces] {
        ++pieces;
        return true;
    };
    session.launch(in_parts ? enough : nullptr);
    r.first_frame_pieces = std::exchange(pieces, 0);
    while (!session.engine()->step_part(kFrame, in_parts ? enough : nullptr)) {
    }
    r.second_frame_pieces = pieces;
    r.first = seen(session);
    // The deal's animation run out, a card turned.
    for (const char* line : {"settle", "tap stock", "settle"}) EXPECT_FALSE(session.run_line(line).has_value()) << line;
    r.after_move = seen(session);
    return r;
}

TEST(StartInPartsTest, TheTableStartedAPieceAtATimeIsTheTableStartedWhole) {
    const GameRun whole = run_game(false);
    ASSERT_EQ(whole.first.dump["cards"].size(), 52u);
    ASSERT_FALSE(whole.first.dump["analytics"].empty());  // the game's start was recorded
    const GameRun parts = run_game(true);
    // The scene has many components: each woke and started in a call of its own.
    EXPECT_GT(parts.first_frame_pieces, 20);
    EXPECT_GT(parts.second_frame_pieces, 20);
    {
        SCOPED_TRACE("the first two frames");
        expect_same(parts.first, whole.first);
    }
    SCOPED_TRACE("after a move");
    expect_same(parts.after_move, whole.after_move);
}

TEST(StartInPartsTest, AGameResumedAPieceAtATimeIsTheGameResumedWhole) {
    const GameRun whole = run_game(false, true);
    const GameRun parts = run_game(true, true);
    EXPECT_GT(parts.first_frame_pieces, 20);
    // The stock (three cards a turn) was turned once before the game was left,
    // and again since.
    EXPECT_EQ(whole.first.dump["waste"].size(), 3u) << whole.first.dump["waste"];
    EXPECT_EQ(whole.after_move.dump["waste"].size(), 6u);
    {
        SCOPED_TRACE("the first two frames");
        expect_same(parts.first, whole.first);
    }
    SCOPED_TRACE("after a move");
    expect_same(parts.after_move, whole.after_move);
}

}  // namespace
}  // namespace tallowby
