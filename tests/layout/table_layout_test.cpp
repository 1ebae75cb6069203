// The table laid out for surfaces of every shape: phones both ways up,
// tablets, desktop windows and the window's minimum. The layout's own
// rules first, then the built scene at each size, the longest column, and
// a change of size in the middle of a game.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window_size.h"
#include "art/letterbox.h"
#include "game/table_fixture.h"
#include "platform/graphic.h"
#include "scene/game_scene.h"
#include "scene/table_arranger.h"
#include "scene/table_layout.h"
#include "screens/rate.h"

namespace tallowby {
namespace {

using layout::Box;
using layout::TableLayout;

struct Size {
    const char* name;
    int css_w, css_h;
    float density;  // pixels per CSS pixel
    bool phone;
    // On a phone, the least visible strip of a covered face-up card, in CSS
    // pixels: in a column of three face-down and four face-up cards, and in
    // the longest column (King to Ace under six face-down cards).
    float typical_strip_css = 0, longest_strip_css = 0;
    Surface surface() const {
        return {static_cast<int>(static_cast<float>(css_w) * density), static_cast<int>(static_cast<float>(css_h) * density),
                density};
    }
};

const Size kSizes[] = {
    {"phone_390x844", 390, 844, 3, true, 44, 35},
    {"phone_844x390", 844, 390, 3, true, 44, 17.5},
    {"phone_360x640", 360, 640, 3, true, 43.5, 23.5},
    {"tablet_820x1180", 820, 1180, 2, false},
    {"tablet_1180x820", 1180, 820, 2, false},   {"window_1024x768", 1024, 768, 1, false},
    {"window_1280x720", 1280, 720, 1, false},   {"window_1920x1080", 1920, 1080, 1, false},
    {"window_2560x1440", 2560, 1440, 1, false}, {"window_minimum", kMinWindowW, kMinWindowH, 1, false},
};

// The narrowest a card may be drawn, in pixels: the targets, and on the
// upright phone no smaller than the old fixed canvas letterboxed into it.
float card_width_target(const Size& s) {
    const std::string name = s.name;
    if (name == "window_1280x720") return 100;
    if (name == "window_1920x1080") return 150;
    if (name == "phone_390x844") {
        const Surface px = s.surface();
        return layout::card_w * Letterbox::fit(layout::canvas, px.width, px.height).scale;
    }
    return 0;
}

float css(const TableLayout& L, float units) { return units * L.scale / L.surface.pixels_per_css; }

class LayoutAtSize : public ::testing::TestWithParam<Size> {};

TEST_P(LayoutAtSize, EveryZoneAndControlIsOnTheSurfaceAndNoneOverlap) {
    const Size& s = GetParam();
    // Both hands: the left-handed table is the same arrangement mirrored.
    for (const bool left_handed : {false, true}) {
        SCOPED_TRACE(left_handed ? "left-handed" : "right-handed");
        const TableLayout L = layout::lay_out(s.surface(), left_handed);
        // The canvas has the surface's shape: the felt reaches every edge.
        EXPECT_NEAR(L.canvas.x * L.scale, static_cast<float>(s.surface().width), 0.5f);
        EXPECT_NEAR(L.canvas.y * L.scale, static_cast<float>(s.surface().height), 0.5f);

        std::vector<std::pair<std::string, Box>> zones;
        for (int i = 0; i < 4; ++i) zones.push_back({"collector " + std::to_string(i), L.collector_box(i)});
        for (int c = 0; c < 7; ++c) zones.push_back({"column " + std::to_string(c), L.play_box(c)});
        zones.push_back({"stock", L.stock_box()});
        zones.push_back({"waste fan", L.waste_box()});
        std::vector<std::pair<std::string, Box>> controls;
        for (int i = 0; i < 6; ++i) {
            controls.push_back({"control " + std::to_string(i), L.control_box(i)});
            // Its word below it, on the surface too (a text's extent is its font size).
            const float word_h = layout::smallest_font * L.text_factor;
            controls.push_back({"word of control " + std::to_string(i),
                                {L.controls[static_cast<std::size_t>(i)] + Vec2{0, L.control_label_dy}, {L.control_label_w, word_h}}});
        }
        controls.push_back({"automatic finish", L.auto_complete});
        controls.push_back({"redo", L.redo_box()});
        controls.push_back({"daily challenge's date", {L.daily.centre, {L.daily.size.x, layout::smallest_font * L.text_factor}}});
        for (const auto& [name, r] : {std::pair{"score", &L.score}, {"moves", &L.moves}, {"time", &L.time}}) {
            controls.push_back({std::string(name) + " caption", {r->caption, {r->width, layout::smallest_font * L.text_factor}}});
            controls.push_back({std::string(name) + " figure", {r->value, {r->width, 56 * L.text_factor}}});
        }

        std::vector<std::pair<std::string, Box>> all = zones;
        all.insert(all.end(), controls.begin(), controls.end());
        for (const auto& [name, box] : all) EXPECT_TRUE(box.inside(L.canvas)) << name;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                // A control's word hangs below its own button only; the automatic
                // finish shows once the waste is gone, in its place.
                const bool own_word = all[j].first == "word of " + all[i].first;
                const bool waste_place = all[i].first == "waste fan" && all[j].first == "automatic finish";
                if (!own_word && !waste_place) {
                    EXPECT_FALSE(all[i].second.overlaps(all[j].second)) << all[i].first << " and " << all[j].first;
                }
            }

        // The notice line (the store's) is on the surface and covers no control
        // and no words; turned, no zone either (upright it lies over the
        // columns' empty lower end). The daily challenge's date line, turned,
        // shares its place and goes under it while it shows.
        const bool wide = L.arrangement == layout::Arrangement::landscape;
        EXPECT_TRUE(L.notice.inside(L.canvas));
        for (const auto& [name, box] : wide ? all : controls)
            if (!(wide && name == "daily challenge's date")) {
                EXPECT_FALSE(L.notice.overlaps(box)) << "the notice and " << name;
            }

        // The hint's words lie over the foot of the columns, on the surface.
        EXPECT_TRUE(L.hint_words.inside(L.canvas));
        EXPECT_LE(L.hint_words.bottom(), L.column_bottom + 0.5f);

        // The longest column fits at its tightest strips, the fan inside the surface.
        for (int c = 0; c < 7; ++c) EXPECT_GE(L.play_box(c).size.y + 0.01f, layout::longest_column_h) << "column " << c;
        EXPECT_TRUE(L.waste_box().inside(L.canvas));

        // The cards' size, the smallest words and the touch targets.
        EXPECT_GE(layout::card_w * L.scale, card_width_target(s));
        EXPECT_GE(css(L, layout::smallest_font * L.text_factor), layout::legible_css - 0.01f);
        if (s.phone) {
            EXPECT_GE(css(L, L.control_size), layout::touch_css);
            EXPECT_GE(css(L, L.redo_box().size.y), layout::touch_css);
            EXPECT_GE(css(L, L.auto_complete.size.y), layout::touch_css);
        }
    }
}

// The arrangement follows the shape: taller than 4:3 keeps the upright
// arrangement, 4:3 and wider turns (between the two, whichever gives the
// larger cards).
TEST_P(LayoutAtSize, TallSurfacesArePortraitAndWideOnesLandscape) {
    const Size& s = GetParam();
    const auto arrangement = layout::lay_out(s.surface()).arrangement;
    if (s.css_w * 3 >= s.css_h * 4) {
        EXPECT_EQ(arrangement, layout::Arrangement::landscape);
    }
    if (s.css_h * 3 >= s.css_w * 4) {
        EXPECT_EQ(arrangement, layout::Arrangement::portrait);
    }
}

// The left-handed table mirrors every place: the stock and the waste on
// the other side of the collectors, the waste still fanned left to right.
TEST_P(LayoutAtSize, TheLeftHandedTableIsTheMirrorOfTheOther) {
    const Size& s = GetParam();
    const TableLayout R = layout::lay_out(s.surface()), L = layout::lay_out(s.surface(), true);
    EXPECT_FALSE(R.left_handed);
    EXPECT_TRUE(L.left_handed);
    EXPECT_EQ(L.arrangement, R.arrangement);
    EXPECT_EQ(L.scale, R.scale);
    const auto mirrored = [&](Vec2 l, Vec2 r) { return std::abs(l.x - (R.canvas.x - r.x)) < 0.01f && std::abs(l.y - r.y) < 0.01f; };
    EXPECT_TRUE(mirrored(L.stock, R.stock));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(mirrored(L.collectors[i], R.collectors[i])) << i;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(mirrored(L.controls[i], R.controls[i])) << i;
    EXPECT_TRUE(mirrored(L.redo, R.redo));
    EXPECT_TRUE(mirrored(L.score.value, R.score.value));
    EXPECT_TRUE(mirrored(L.auto_complete.centre, R.auto_complete.centre));
    for (std::size_t c = 0; c < 7; ++c) EXPECT_NEAR(L.column_x[c], R.canvas.x - R.column_x[c], 0.01f) << c;
    // The fan covers the same stretch, its slots in the same order.
    EXPECT_TRUE(mirrored(L.waste_box().centre, R.waste_box().centre));
    for (std::size_t i = 1; i < 3; ++i) EXPECT_NEAR(L.waste[i].x - L.waste[i - 1].x, R.waste[i].x - R.waste[i - 1].x, 0.01f);
    // Upright the stock and the waste lie left of every collector; wide, the
    // collectors lie left of the columns and the stock right of them.
    for (const Vec2& c : L.collectors) {
        if (L.arrangement == layout::Arrangement::portrait) {
            EXPECT_LT(L.stock.x, c.x);
            EXPECT_LT(L.waste_box().right(), c.x - layout::card_w / 2 + 0.5f);
        } else {
            EXPECT_LT(c.x, L.column_x[6]);
            EXPECT_GT(L.stock.x, L.column_x[0]);
        }
    }
}

// --- the built scene ------------------------------------------------------------------------

class SceneAtSize : public ::testing::TestWithParam<Size>, public test::TableDriver {
protected:
    void SetUp() override {
        session_.set_surface(GetParam().surface());
        launch_on_deal(3);
        L = TableArranger::of(*engine().scene_root())->current();
    }
    // Every shown button, with its rectangle on the table.
    std::vector<std::pair<std::string, Box>> buttons() {
        std::vector<std::pair<std::string, Box>> out;
        engine().walk([&](Node& n) {
            if (!n.get_component<Button>() || !n.shown()) return;
            const Vec3 s = n.world_scale();
            out.push_back({n.name(), {n.world_position().xy(), {n.size().x * s.x, n.size().y * s.y}}});
        });
        return out;
    }
    void check_buttons(const std::string& state) {
        SCOPED_TRACE(state);
        const auto all = buttons();
        EXPECT_FALSE(all.empty());
        for (const auto& [name, box] : all) {
            EXPECT_TRUE(box.inside(L.canvas)) << name;
            if (GetParam().phone) {
                EXPECT_GE(css(L, box.size.y), layout::touch_css - 0.01f) << name << " is not a touch target";
                EXPECT_GE(css(L, box.size.x), layout::touch_css - 0.01f) << name << " is not a touch target";
            }
        }
    }
    // Whether a touch at `p` reaches the card.
    bool touches(const Card* card, Vec2 p) {
        const Node* hit = engine().events().hit(p);
        return hit && (hit == &card->node() || hit->is_descendant_of(card->node()));
    }
    TableLayout L;
};

TEST_P(SceneAtSize, EveryControlOfTheTableAndItsPanelsIsOnTheSurfaceAndATouchTarget) {
    check_buttons("the table");
    run("press settings");
    run("settle");
    check_buttons("settings");
    run("press more");
    run("settle");
    check_buttons("more settings");
    run("press close_more");
    run("settle");
    run("press close_settings");
    run("press pause");
    run("settle");
    check_buttons("pause");
    run("press calendar");
    run("settle");
    check_buttons("calendar");
    run("press close_calendar");
    run("settle");
    run("press stats");
    run("settle");
    check_buttons("statistics");
    run("press reset_stats");
    run("settle");
    check_buttons("the question over the statistics");
    run("press confirm_no");
    run("settle");
    run("press close_stats");
    run("press close_pause");
    run("settle");
    // A move undone: redo shows beside undo.
    run("tap 101");
    run("settle");
    run("press undo");
    run("settle");
    ASSERT_TRUE(gm().redo_button->node().shown());
    check_buttons("redo");
    // The table mirrored for the left hand.
    run("pref int left_handed 1");
    run("frames 1");
    L = TableArranger::of(*engine().scene_root())->current();
    ASSERT_TRUE(L.left_handed);
    check_buttons("left-handed");
    Rate::instance->open_rate();
    run("settle");
    check_buttons("rate");
    run("press rate_later");
    run("settle");
    // The automatic finish shows once the stock and the waste are gone.
    gm().auto_complete->set_shown(true);
    check_buttons("automatic finish");
}

TEST_P(SceneAtSize, TheLongestColumnAndTheFanStayOnTheSurfaceWithReadableStrips) {
    test::Arrangement a;
    // King down to Ace in alternating colours under six face-down cards, in
    // the last column; the other columns hold one card each.
    a.plays[6].cards = {303, 304, 305, 306, 307, 308};
    a.plays[6].face_down = 6;
    for (int rank = 13; rank >= 1; --rank) a.plays[6].cards.push_back((rank % 2 ? 200 : 100) + rank);
    for (int c = 0; c < 6; ++c) a.plays[static_cast<std::size_t>(c)].cards = {401 + c};
    arrange(a);
    run("frames 2");
    const Node& column = play(6).node();
    const float bottom = column.world_position().y + column.size().y / 2;
    std::vector<float> tops;
    for (Card* c : pile_cards(column)) tops.push_back(c->node().world_position().y - layout::card_h / 2);
    ASSERT_EQ(tops.size(), 19u);
    EXPECT_LE(tops.back() + layout::card_h, bottom + 0.5f);
    EXPECT_LE(bottom, L.canvas.y + 0.5f);
    // Each covered face-up card shows its corner; a face-down one half as much.
    for (std::size_t i = 1; i < tops.size(); ++i) {
        const float strip = tops[i] - tops[i - 1];
        EXPECT_GE(strip + 0.01f, i <= 6 ? layout::strip_min * layout::face_down_share : layout::strip_min) << i;
    }
    // Three drawn: the fan's cards lie on the surface.
    run("tap stock");
    run("settle");
    for (Card* c : gm().temp_stack)
        EXPECT_TRUE(Box({c->node().world_position().xy(), {layout::card_w, layout::card_h}}).inside(L.canvas));
}

// A covered face-up card shows a strip as wide as its column has room
// for, up to the layout's open strip (a touch target's height on a phone),
// and that strip is where a tap or a drag takes it.
TEST_P(SceneAtSize, CoveredCardsShowWideStripsThatAreWhereTheyAreTouched) {
    struct Column {
        const char* name;
        int face_down;
        std::vector<int> face_up;
        float least_css;
    };
    std::vector<int> king_to_ace;
    for (int rank = 13; rank >= 1; --rank) king_to_ace.push_back((rank % 2 ? 200 : 100) + rank);
    const Column columns[] = {
        {"three face-down, four face-up", 3, {213, 112, 211, 110}, GetParam().typical_strip_css},
        {"King to Ace under six face-down", 6, king_to_ace, GetParam().longest_strip_css},
    };
    for (const Column& col : columns) {
        SCOPED_TRACE(col.name);
        test::Arrangement a;
        for (int i = 0; i < col.face_down; ++i) a.plays[6].cards.push_back(301 + i);
        a.plays[6].face_down = col.face_down;
        a.plays[6].cards.insert(a.plays[6].cards.end(), col.face_up.begin(), col.face_up.end());
        a.plays[0].cards = {413};
        for (int c = 1; c < 6; ++c) a.plays[static_cast<std::size_t>(c)].cards = {401 + c};
        arrange(a);
        run("frames 2");
        const std::vector<Card*> cards = pile_cards(play(6).node());
        ASSERT_EQ(cards.size(), static_cast<std::size_t>(col.face_down) + col.face_up.size());
        const bool fits = col.face_down < layout::longest_face_down;
        for (std::size_t i = static_cast<std::size_t>(col.face_down); i + 1 < cards.size(); ++i) {
            const Vec2 at = cards[i]->node().world_position().xy();
            const float top = at.y - layout::card_h / 2;
            const float strip = cards[i + 1]->node().world_position().y - layout::card_h / 2 - top;
            SCOPED_TRACE("card " + std::to_string(cards[i]->code()) + ", strip " + std::to_string(strip));
            // A column that fits opens its strips all the way; a long one
            // closes them up, never below the corner index.
            if (fits) {
                EXPECT_NEAR(strip, L.strip, 0.01f);
            }
            EXPECT_GE(strip + 0.01f, layout::strip_min);
            EXPECT_LE(strip, layout::strip_open_max + 0.01f);
            if (GetParam().phone) {
                EXPECT_GE(css(L, strip) + 0.01f, col.least_css);
            }
            // The whole strip is the card's to touch, and no more of it.
            for (const float y : {top + 1, top + strip / 2, top + strip - 1})
                EXPECT_TRUE(touches(cards[i], {at.x, y})) << y;
            EXPECT_TRUE(touches(cards[i + 1], {at.x, top + strip + 1}));
        }
        if (!fits) continue;
        // A drag takes a covered card by its strip, with the cards on it.
        run("drag 112 p0");
        run("settle");
        EXPECT_EQ(pile(play(0)), (std::vector<int>{413, 112, 211, 110}));
    }
}

std::string size_name(const ::testing::TestParamInfo<Size>& size) { return size.param.name; }
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutAtSize, ::testing::ValuesIn(kSizes), size_name);
INSTANTIATE_TEST_SUITE_P(Sizes, SceneAtSize, ::testing::ValuesIn(kSizes), size_name);

// --- a change of size in the middle of a game --------------------------------------------------

// One game of a few moves, the surface changing at the frames given.
class TurnedGame : public test::TableDriver {
public:
    std::string play_with_turns(const std::vector<std::pair<int, Surface>>& turns) {
        launch_on_deal(3);
        std::size_t next = 0;
        int frame = 0;
        const auto frames = [&](int n) {
            for (int i = 0; i < n; ++i, ++frame) {
                while (next < turns.size() && turns[next].first == frame) session_.set_surface(turns[next++].second);
                run("frames 1");
            }
        };
        // A tap sends the ace of hearts flying to a collector (a flight of
        // two frames and 0.2 s); two draws fan the waste.
        run("tap 101");
        frames(30);
        run("tap stock");
        frames(6);
        run("tap stock");
        frames(30);
        run("settle");
        return game_state();
    }
    // What the game holds, leaving out where things are drawn, the frame
    // count and the clock (a change of size takes a frame of its own).
    std::string game_state() {
        nlohmann::json d = session_.dump();
        nlohmann::json kept;
        for (const char* key : {"score", "moves", "stock", "waste", "collectors", "plays", "fronts", "undo", "locked",
                                "started", "draw_count", "temp_index", "deck_restart_counter"})
            kept[key] = d[key];
        for (const auto& [key, value] : d["prefs"].items())
            if (key.find("time") == std::string::npos && key.find("date") == std::string::npos) kept["prefs"][key] = value;
        return kept.dump();
    }
    // Every card where its pile puts it on the table as now laid out.
    void every_card_in_place() {
        const TableLayout& now = TableArranger::of(*engine().scene_root())->current();
        const auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; };
        for (const Card* c : gm().stack) EXPECT_TRUE(near(c->node().world_position().xy(), now.stock)) << c->code();
        // The last three drawn lie on the fan's three slots, in order.
        const std::size_t fanned = std::min<std::size_t>(3, gm().temp_stack.size());
        for (std::size_t i = 0; i < fanned; ++i)
            EXPECT_TRUE(near(gm().temp_stack[gm().temp_stack.size() - fanned + i]->node().world_position().xy(), now.waste[i]))
                << i;
        for (int i = 0; i < 4; ++i)
            for (const Card* c : pile_cards(collector(i).node()))
                EXPECT_TRUE(near(c->node().world_position().xy(), now.collectors[static_cast<std::size_t>(i)])) << c->code();
        for (int j = 0; j < 7; ++j) {
            const std::vector<Card*> cards = pile_cards(play(j).node());
            if (cards.empty()) continue;
            EXPECT_TRUE(near(cards.front()->node().world_position().xy(),
                             {now.column_x[static_cast<std::size_t>(j)], now.column_top + layout::card_h / 2}))
                << cards.front()->code();
        }
    }
    std::vector<int> first_collector() { return pile(collector(0)); }
};

TEST(ResizeMidMove, TurningTheSurfaceMidMoveLandsEveryCardWhereItsZoneNowIsAndChangesNothingElse) {
    // One game at a time: the components' shared instances are the live game's.
    std::string unturned;
    {
        TurnedGame plain;
        unturned = plain.play_with_turns({});
    }
    {
        // Turned at rest, every card is in its place at once, before any frame.
        TurnedGame at_rest;
        at_rest.launch_on_deal(3);
        set_surface(at_rest.engine(), {1280, 720, 1});
        at_rest.every_card_in_place();
    }
    TurnedGame turned;
    // Turned while the ace is in the air, twice; while the first draw's
    // cards fly; and back upright as the second draw's fly.
    const std::string state = turned.play_with_turns(
        {{2, {2532, 1170, 3}}, {9, {1280, 720, 1}}, {31, {1170, 2532, 3}}, {37, {844, 390, 1}}, {38, {390, 844, 1}}});
    EXPECT_EQ(state, unturned);
    EXPECT_EQ(turned.first_collector(), std::vector<int>{101});
    turned.every_card_in_place();
}

TEST(LeftHanded, ChosenMidGameEveryCardLiesWhereItsPileNowIsAndNothingElseChanges) {
    std::string as_played;
    {
        TurnedGame plain;
        as_played = plain.play_with_turns({});
    }
    TurnedGame t;
    t.play_with_turns({});
    Node& root = *t.engine().scene_root();
    const float stock_x = root.find("stock")->world_position().x;
    for (int i = 0; i < 4; ++i) ASSERT_GT(stock_x, root.find("zones/collector_" + std::to_string(i))->world_position().x);
    t.run("press settings");
    t.run("settle");
    t.run("press more");
    t.run("settle");
    t.run("press left_handed_on");
    t.run("settle");
    EXPECT_EQ(t.session_.dump()["choices"]["left_handed"], true);
    t.run("press close_more");
    t.run("press close_settings");
    t.run("settle");
    // The choice is the one new stored value.
    nlohmann::json state = nlohmann::json::parse(t.game_state());
    EXPECT_EQ(state["prefs"]["left_handed"], 1);
    state["prefs"].erase("left_handed");
    EXPECT_EQ(state.dump(), as_played);
    t.every_card_in_place();
    // Upright, the stock has gone from the right of the collectors to their left.
    const TableLayout& now = TableArranger::of(*t.engine().scene_root())->current();
    ASSERT_EQ(now.arrangement, layout::Arrangement::portrait);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(root.find("stock")->world_position().x,
                  root.find("zones/collector_" + std::to_string(i))->world_position().x);
    // And back.
    t.run("pref int left_handed 0");
    t.run("frames 1");
    EXPECT_NEAR(root.find("stock")->world_position().x, stock_x, 0.5f);
    t.every_card_in_place();
}

class Resize : public ::testing::Test, public test::TableDriver {};

TEST_F(Resize, AnOpenPauseStaysInTheMiddleAndClosesBelowTheNewTable) {
    launch_on_deal(1);
    run("press pause");
    run("settle");
    session_.set_surface({1280, 720, 1});
    const TableLayout& now = TableArranger::of(*engine().scene_root())->current();
    const Node& pause = *gm().node().parent()->find("pause_panel");
    EXPECT_NEAR(pause.world_position().x, now.centre.x, 0.5f);
    EXPECT_NEAR(pause.world_position().y, now.centre.y, 0.5f);
    run("press close_pause");
    run("settle");
    EXPECT_FALSE(pause.shown_self());
    EXPECT_GT(pause.world_position().y - pause.size().y / 2, now.canvas.y);
}

}  // namespace
}  // namespace tallowby
