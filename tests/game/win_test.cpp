// The win: what the landing of the last card does, the best records, what
// no longer works afterwards, and the automatic finish.

#include "ads/ad_mob_manager.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

class WinTest : public TableTest {
protected:
    std::vector<std::pair<std::string, std::string>> progressions() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& e : session_.analytics().take())
            if (e.kind == AnalyticsEvent::Kind::progression) out.emplace_back(e.status, e.name);
        return out;
    }
    // Starts the clock with a drag dropped nowhere, then lands the last card
    // `seconds` after that start.
    void win_after(double seconds) {
        run("drag 413 60 2300");
        run("settle");
        session_.clock().set_now(gm().start_date + TimeSpan{seconds});
        run("drag 413 c3");
        run("settle");
    }
};

TEST_F(WinTest, LastCardLandingFinishesTheGame) {
    launch_on_deal(3);
    arrange(one_king_from_win(4));
    gm().update_score(500);
    prefs().set_int("win_number", 2);
    progressions();
    run("drag 413 60 2300");  // starts the clock and saves
    run("settle");
    ASSERT_EQ(pref_int("isSaved"), 1);
    ASSERT_EQ(pref_int("try_again"), 1);
    EXPECT_FALSE(gm().fireworks->shown());

    session_.clock().set_now(gm().start_date + TimeSpan{3500});  // a bonus of 200
    run("drag 413 c3");
    run("settle");
    EXPECT_TRUE(gm().isFinished);
    EXPECT_EQ(pile(collector(3)).size(), 13u);
    EXPECT_EQ(progressions(), (std::vector<std::pair<std::string, std::string>>{{"complete", "1"}}));
    EXPECT_TRUE(gm().fireworks->shown());
    EXPECT_FALSE(gm().auto_complete->shown());
    EXPECT_EQ(pref_int("isSaved"), 0);
    EXPECT_EQ(pref_int("try_again"), 0);
    EXPECT_EQ(pref_int("win_number"), 3);
    EXPECT_EQ(gm().score, 710);
    EXPECT_EQ(pref_int("score"), 710);
    EXPECT_EQ(pref_int("move"), 1);

    // A second check finds the game won and does it all no more.
    EXPECT_TRUE(gm().winlost_check());
    EXPECT_EQ(pref_int("win_number"), 3);
    EXPECT_EQ(gm().score, 710);
    EXPECT_TRUE(progressions().empty());

    // Nothing is saved and nothing is taken back once the game is won.
    gm().save_game();
    EXPECT_EQ(pref_int("isSaved"), 0);
    EXPECT_EQ(card_pref("collector:", 413), -1);  // still the snapshot from before the win
    const int undos = pref_int("undo_number", 0);
    ASSERT_GT(undo_depth(), 0u);
    run("press undo");
    run("settle");
    EXPECT_EQ(pile(collector(3)).size(), 13u);
    EXPECT_EQ(gm().score, 710);
    EXPECT_EQ(pref_int("undo_number", 0), undos);
    EXPECT_EQ(pref_int("isSaved"), 0);
}

TEST_F(WinTest, InterstitialIsAskedForFourTenthsOfASecondAfterTheWin) {
    launch_on_deal(3);
    arrange(one_king_from_win(4));
    ASSERT_TRUE(AdMobManager::instance && AdMobManager::instance->interstitial &&
                AdMobManager::instance->interstitial->is_loaded());
    const int shown = session_.ads().shown(ScriptedAdSdk::Kind::interstitial);
    run("drag 413 c3");
    for (int f = 0; f < 60 && !gm().isFinished; ++f) run("frames 1");
    ASSERT_TRUE(gm().isFinished);
    run("wait 0.35");
    EXPECT_EQ(session_.ads().shown(ScriptedAdSdk::Kind::interstitial), shown);
    run("wait 0.1");
    EXPECT_EQ(session_.ads().shown(ScriptedAdSdk::Kind::interstitial), shown + 1);
}

struct Records {
    const char* name;
    std::optional<int> best_score_vs_final;  // prior best, relative to the final score
    std::optional<int> best_move_vs_final;   // prior fewest moves, relative to this game's
    bool score_written, move_written;
};

class BestRecordsTest : public WinTest, public ::testing::WithParamInterface<Records> {};

TEST_P(BestRecordsTest, AreWrittenOnlyWhenBettered) {
    const Records& c = GetParam();
    launch_on_deal(3);
    arrange(one_king_from_win(4));
    gm().update_score(40);
    // 600 s: a bonus of 1166; the game's one move is the last card.
    const int final_score = 40 + 10 + 1166;
    const int final_moves = 1;
    if (c.best_score_vs_final) prefs().set_int("score", final_score + *c.best_score_vs_final);
    if (c.best_move_vs_final) prefs().set_int("move", final_moves + *c.best_move_vs_final);
    win_after(600);
    ASSERT_TRUE(gm().isFinished);
    ASSERT_EQ(gm().score, final_score);
    const int old_score = c.best_score_vs_final ? final_score + *c.best_score_vs_final : -999;
    const int old_move = c.best_move_vs_final ? final_moves + *c.best_move_vs_final : -999;
    EXPECT_EQ(pref_int("score"), c.score_written ? final_score : old_score);
    EXPECT_EQ(pref_int("move"), c.move_written ? final_moves : old_move);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestRecordsTest,
    ::testing::Values(Records{"FirstWin", std::nullopt, std::nullopt, true, true},
                      // Beaten only with the time bonus counted.
                      Records{"ScoreBeatenByTheBonus", -1165, 0, true, false},
                      Records{"ScoreEqual", 0, 0, false, false},
                      Records{"ScoreHigher", 1, 0, false, false},
                      Records{"FewerMoves", 1, 3, false, true},
                      Records{"MoreMoves", 1, -1, false, false}),
    [](const ::testing::TestParamInfo<Records>& p) { return std::string(p.param.name); });

TEST_F(WinTest, AutomaticFinishIsOfferedOnlyWithStockAndWasteEmptyAndEveryCardUp) {
    launch_on_deal(1);
    Arrangement a;
    a.collectors = {suit_run(1, 1, 11), suit_run(2, 1, 13), suit_run(3, 1, 12), suit_run(4, 1, 12)};
    a.plays[0] = {{313, 413}, 1};  // a face-down card
    a.plays[1].cards = {112};
    a.stock = {113};
    arrange(a);
    run("tap stock");
    run("settle");
    run("drag 112 c0");  // a landing, with a card left in the waste
    run("settle");
    ASSERT_EQ(pile(collector(0)).back(), 112);
    EXPECT_FALSE(gm().auto_complete->shown());
    run("tap 113");  // stock and waste empty now, but one card is face down
    run("settle");
    ASSERT_EQ(pile(collector(0)).back(), 113);
    EXPECT_FALSE(gm().auto_complete->shown());
    run("drag 413 p1");  // turns the last hidden card
    run("settle");
    ASSERT_TRUE(card(313).isEnable);
    EXPECT_TRUE(gm().auto_complete->shown());
}

// Three cards from the win, in draw one: a jack and a queen of hearts on
// columns 0 and 1, their king the last card of the stock.
Arrangement king_in_the_stock() {
    Arrangement a;
    a.collectors = {suit_run(1, 1, 10), suit_run(2, 1, 13), suit_run(3, 1, 13), suit_run(4, 1, 13)};
    a.plays[0].cards = {111};
    a.plays[1].cards = {112};
    a.stock = {113};
    return a;
}

// Offered once the king has left the waste for the empty column; the undo
// that puts it back takes the offer away, and a finish asked for then, or
// one running then, ends instead of looking for cards for ever.
TEST_F(WinTest, AutomaticFinishIsWithdrawnWhenAnUndoPutsACardBackOnTheWaste) {
    const auto finishes = [&] {
        return engine().scheduler().waiting_except(
            [](Sequence::Handle h) { return std::string_view(h.promise().tag) != "auto_complete"; });
    };
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "a finish running" : "a finish asked for afterwards");
        launch_on_deal(1);
        arrange(king_in_the_stock());
        run("tap stock");
        run("settle");
        run("tap 113");  // onto the empty column 2
        run("settle");
        ASSERT_EQ(pile(play(2)), std::vector<int>{113});
        ASSERT_TRUE(gm().auto_complete->shown());

        if (running) gm().start_auto_complete();
        run("press undo");
        run("settle");
        ASSERT_EQ(waste(), std::vector<int>{113});
        EXPECT_FALSE(gm().auto_complete->shown());
        if (!running) gm().start_auto_complete();  // the control's own call
        run("wait 3");
        EXPECT_EQ(finishes(), 0u);
        EXPECT_FALSE(gm().isFinished);
        EXPECT_EQ(waste(), std::vector<int>{113});
        EXPECT_FALSE(gm().isLocked);

        // Offered again once the waste is empty.
        run("tap 113");
        run("settle");
        EXPECT_TRUE(gm().auto_complete->shown());
        run("quit");
    }
}

TEST_F(WinTest, AutomaticFinishSendsOneFrontCardAtATimeLeftToRight) {
    launch_on_deal(3);
    Arrangement a;
    a.collectors = {suit_run(1, 1, 9), suit_run(2, 1, 10), suit_run(3, 1, 9), suit_run(4, 1, 10)};
    a.plays[0].cards = {113, 212, 311};
    a.plays[1].cards = {213, 112, 411};
    a.plays[2].cards = {313, 412, 111};
    a.plays[3].cards = {413, 312, 211};
    a.plays[4].cards = {310};
    a.plays[5].cards = {110};
    arrange(a);
    run("tap 110");
    run("settle");
    ASSERT_TRUE(gm().auto_complete->shown());
    ASSERT_FALSE(gm().isFinished);

    const auto collected = [&] {
        std::vector<int> all;
        for (int i = 0; i < 4; ++i)
            for (int code : pile(collector(i))) all.push_back(code);
        return all;
    };
    const auto in_zones = [&] {
        std::size_t n = 0;
        for (int i = 0; i < 4; ++i) n += pile(collector(i)).size();
        for (int j = 0; j < 7; ++j) n += pile(play(j)).size();
        return n;
    };
    std::vector<int> order;
    std::vector<int> seen = collected();
    std::size_t playing_before = engine().tweens().playing();
    std::size_t out_before = 52 - in_zones();
    run("press auto_complete");
    for (int f = 0; f < 3000 && !gm().isFinished; ++f) {
        run("frames 1");
        const std::size_t out = 52 - in_zones();
        ASSERT_LE(out, 1u) << "frame " << f;
        // A card leaves its zone only after the one before it has landed and
        // every animation has finished.
        if (out == 1 && out_before == 0) {
            EXPECT_EQ(playing_before, 0u) << "frame " << f;
        }
        for (int code : collected())
            if (std::find(seen.begin(), seen.end(), code) == seen.end()) {
                order.push_back(code);
                seen.push_back(code);
            }
        out_before = out;
        playing_before = engine().tweens().playing();
    }
    ASSERT_TRUE(gm().isFinished);
    // Zone by zone from the left, one front card per zone a round; 311 waits
    // a round for the 10 of diamonds from play zone 4.
    EXPECT_EQ(order, (std::vector<int>{411, 111, 211, 310, 311, 112, 412, 312, 212, 213, 313, 413, 113}));
    EXPECT_TRUE(gm().fireworks->shown());
    EXPECT_FALSE(gm().auto_complete->shown());
    run("settle");
}

}  // namespace
}  // namespace tallowby::test
