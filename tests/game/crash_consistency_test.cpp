// A run killed at any frame of a move resumes a table that existed: the one
// before the move or the one after it, never half of each. Every kind of
// flight is played once to learn its frames and the tables it rests on, then
// again once per frame, killed there (the frame's writes lost, as in a real
// kill) and launched again on the same SQLite store.

#include <functional>

#include "table_check.h"
#include "table_fixture.h"

namespace tallowby::test {
namespace {

using Step = std::function<void(TableDriver&)>;

// One line of the driver's grammar.
Step line(std::string text) {
    return [text = std::move(text)](TableDriver& d) { d.run(text); };
}
// Something done to the game directly, then one frame.
Step act(std::function<void(TableDriver&)> f) {
    return [f = std::move(f)](TableDriver& d) {
        f(d);
        d.run("frames 1");
    };
}
// A finger pressed on a card, pulled past the drag threshold, moved onto a
// zone and lifted, one frame a step.
std::vector<Step> drag_steps(int code, std::string zone) {
    std::vector<Step> steps;
    steps.push_back([code](TableDriver& d) {
        const auto p = d.topmost_point(d.card(code).node(), false);
        ASSERT_TRUE(p) << "card " << code << " cannot be touched";
        d.finger_ = *p;
        d.engine().queue_pointer_down(1, d.finger_);
        d.run("frames 1");
    });
    for (int i = 0; i < 3; ++i)
        steps.push_back([](TableDriver& d) {
            d.finger_ = d.finger_ + Vec2{0, 6};
            d.engine().queue_pointer_move(1, d.finger_);
            d.run("frames 1");
        });
    steps.push_back([zone](TableDriver& d) { d.hover(zone); });
    steps.push_back([](TableDriver& d) { d.lift_finger(); });
    return steps;
}

// On deal 0 of the draw-three test set (the ordered deck): column 2 holds
// 103 and 109 face down under the ace of spades, column 3 ends with the 6 of
// spades, the stock draws 303, 304, 305 first.
std::vector<Step> opening() {
    return {[](TableDriver& d) { d.launch_on_deal(3); }, line("tap 101"), line("settle")};
}
// The opening, a draw, and a refused tap of the 8 of hearts, whose put-back
// saves the table with 305 on top of the waste.
std::vector<Step> opening_with_waste() {
    auto steps = opening();
    for (const char* l : {"tap stock", "settle", "tap 108", "settle"}) steps.push_back(line(l));
    return steps;
}
std::vector<Step> then(std::vector<Step> steps, std::vector<Step> more) {
    for (auto& s : more) steps.push_back(std::move(s));
    return steps;
}

// `n` taps of the stock, each settled.
std::vector<Step> draws(int n) {
    std::vector<Step> steps;
    for (int i = 0; i < n; ++i) {
        steps.push_back(line("tap stock"));
        steps.push_back(line("settle"));
    }
    return steps;
}

// The two of spades brought down from its collector onto the three of
// hearts, above the hidden nine: magic's one candidate, which it lays on top
// of the two.
std::vector<Step> moved_off_a_collector() {
    return {[](TableDriver& d) { d.launch_on_deal(3); },
            [](TableDriver& d) {
                Arrangement a;
                a.collectors[0] = {201, 202};
                a.plays[0] = {{109, 303}, 1};
                d.arrange(a);
                d.gm().save_game();
                d.run("frames 1");
            },
            line("drag 202 p0"), line("settle")};
}

// Three cards from the win, every one face up: the automatic finish plays
// them in three flights.
Arrangement three_from_win() {
    Arrangement a;
    a.collectors = {suit_run(1, 1, 11), suit_run(2, 1, 12), suit_run(3, 1, 13), suit_run(4, 1, 13)};
    a.plays[0] = {{113}, 0};
    a.plays[1] = {{213, 112}, 0};
    return a;
}

struct Flight {
    const char* name;
    std::vector<Step> setup;  // ends on a table at rest that the store holds
    std::vector<Step> move;   // each step runs exactly one frame
    // The move ends the game in progress (a win, a new game): a run killed
    // after that point may come back as any fresh deal.
    bool ends_the_game = false;
    // A refused move leaves the table as it was.
    bool changes_the_table = true;
    friend void PrintTo(const Flight& f, std::ostream* os) { *os << f.name; }
};

std::vector<Flight> flights() {
    std::vector<Flight> out;
    out.push_back({"TapMoveFirstOfTheGame", {[](TableDriver& d) { d.launch_on_deal(3); }}, {line("tap 201")}});
    out.push_back({"TapMoveThatUncoversACard", opening(), {line("tap 201")}});
    out.push_back({"TapMoveFromTheWaste", opening_with_waste(), {line("tap 305")}});
    out.push_back({"RefusedTapShakesAndGoesBack", opening(), {line("tap 108")}, false, false});
    out.push_back({"DragOntoAZone", opening(), drag_steps(201, "c1")});
    out.push_back({"DragThatGoesBack", opening(), drag_steps(108, "p3"), false, false});
    out.push_back({"UndoOfAMoveBetweenZones", then(opening(), {line("tap 201"), line("settle")}), {line("press undo")}});
    out.push_back({"UndoOfAPlayFromTheWaste", then(opening_with_waste(), {line("tap 305"), line("settle")}),
                   {line("press undo")}});
    out.push_back({"Draw", opening(), {line("tap stock")}});
    out.push_back({"TurnOver", then(opening(), draws(8)), {line("tap stock")}});
    out.push_back({"UndoOfADraw", then(opening(), {line("tap stock"), line("settle")}), {line("press undo")}});
    out.push_back({"UndoOfATurnOver", then(opening(), then(draws(9), {line("settle")})), {line("press undo")}});
    out.push_back({"Magic", opening(), {act([](TableDriver& d) { d.deck().do_magic(); })}});
    out.push_back({"MagicOverAMovedCard", moved_off_a_collector(), {act([](TableDriver& d) { d.deck().do_magic(); })}});
    out.push_back({"UndoUnderAMagicCard", then(moved_off_a_collector(), {act([](TableDriver& d) {
                                                                             d.deck().do_magic();
                                                                         }),
                                                                         line("settle")}),
                   {line("press undo")}});
    out.push_back({"Shuffle", opening_with_waste(), {act([](TableDriver& d) { d.gm().shuffle_cards(); })}});
    out.push_back({"AutomaticFinish",
                   {[](TableDriver& d) { d.launch_on_deal(3); },
                    [](TableDriver& d) {
                        d.arrange(three_from_win());
                        d.gm().save_game();
                        d.run("frames 1");
                    }},
                   {act([](TableDriver& d) { d.gm().start_auto_complete(); })},
                   true});
    const auto paused = then(opening(), {line("press pause"), line("wait 0.5")});
    out.push_back({"DealOfTryAgain", paused, {line("press try_again")}});
    out.push_back({"DealOfANewGame", paused, {line("press new_game")}, true});
    return out;
}

bool at_rest(TableDriver& d) {
    const GameManager* gm = GameManager::instance;
    return gm && CardCreator::instance && !gm->isLocked && d.moving().empty() && !d.engine().scene_load_pending() &&
           !d.engine().has_pending_work();
}

// A run on its own SQLite store, with the setup played.
std::unique_ptr<TableDriver> set_up(const Flight& f) {
    auto d = std::make_unique<TableDriver>(false);
    for (const Step& s : f.setup) s(*d);
    return d;
}

class CrashConsistencyTest : public ::testing::TestWithParam<Flight> {};

TEST_P(CrashConsistencyTest, AKillAtAnyFrameResumesTheTableBeforeOrAfterTheMove) {
    const Flight& f = GetParam();

    // The whole move once: how many frames it takes and every table at rest
    // on its way (before the move, between the flights of an automatic
    // finish, after it).
    std::vector<TableView> rest;
    int frames = 0;
    TableView after;
    {
        auto d = set_up(f);
        ASSERT_TRUE(at_rest(*d)) << "the setup must end at rest";
        rest.push_back(view_of(d->gm()));
        const std::uint64_t start = d->engine().frame();
        for (const Step& s : f.move) s(*d);
        for (int guard = 0; guard < 3600; ++guard) {
            if (at_rest(*d)) rest.push_back(view_of(d->gm()));
            const bool sequences_busy = d->engine().scheduler().waiting_except([](Sequence::Handle h) {
                const std::string_view tag = h.promise().tag;
                return tag == "timer" || tag == "fireworks";
            }) > 0;
            if (at_rest(*d) && !sequences_busy && d->engine().tweens().playing() == 0) break;
            d->run("frames 1");
        }
        frames = static_cast<int>(d->engine().frame() - start);
        ASSERT_TRUE(at_rest(*d)) << "the move never came to rest";
        after = view_of(d->gm());
    }
    ASSERT_EQ(after != rest.front(), f.changes_the_table) << "before:\n" << rest.front() << "after:\n" << after;
    ::testing::Test::RecordProperty("frames", frames);
    const auto existed = [&](const TableView& v) { return std::find(rest.begin(), rest.end(), v) != rest.end(); };

    // Killed before the move's first frame, after each of its frames, and
    // once more after it came to rest.
    for (int k = 0; k <= frames + 1; ++k) {
        SCOPED_TRACE("killed after frame " + std::to_string(k) + " of " + std::to_string(frames));
        auto d = set_up(f);
        const std::uint64_t start = d->engine().frame();
        for (const Step& s : f.move) {
            if (d->engine().frame() - start >= static_cast<std::uint64_t>(k)) break;
            s(*d);
        }
        while (d->engine().frame() - start < static_cast<std::uint64_t>(k)) d->run("frames 1");
        d->session_.crash();
        d->run("launch");
        d->run("settle");

        const std::string fault = table_fault(d->gm(), d->deck());
        EXPECT_EQ(fault, "") << view_of(d->gm());
        const TableView resumed = view_of(d->gm());
        // Killed at rest after the move, the store holds the move.
        if (k == frames + 1 && !f.ends_the_game) {
            EXPECT_EQ(resumed, after);
        }
        if (existed(resumed)) continue;
        if (f.ends_the_game && resumed == dealt_view(d->slot_codes(), d->gm().draw_count)) continue;
        ADD_FAILURE() << "the resumed table never existed:\n"
                      << resumed << "before the move:\n"
                      << rest.front() << "after it:\n"
                      << after;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFlight, CrashConsistencyTest, ::testing::ValuesIn(flights()),
                         [](const ::testing::TestParamInfo<Flight>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tallowby::test
