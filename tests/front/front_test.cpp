// The shared frame loop and painter on a backend that records its calls:
// what a front end is asked to draw, when only a part of the surface is
// drawn again, and how a new surface reaches the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "front/frame_loop.h"
#include "front/painter.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/graphic.h"
#include "platform/log.h"
#include "platform/node.h"

namespace tallowby::front {
namespace {

constexpr Vec2 kTable{400, 300};

class RecordingBackend final : public DrawBackend {
public:
    explicit RecordingBackend(bool keeps, bool names = false) : keeps_(keeps), names_(names) {}
    bool keeps_last_frame() const override { return keeps_; }
    bool makes_named_pictures() const override { return names_; }
    Picture make_named_picture(const std::string& name, Vec2 size, float ppu, int w, int h) override {
        named.push_back(name + " " + std::to_string(std::lround(size.x)) + "x" + std::to_string(std::lround(size.y)) +
                        " units at " + std::to_string(std::lround(ppu)) + " = " + std::to_string(w) + "x" +
                        std::to_string(h));
        return ++made;
    }
    void begin_frame(const FrameStart& frame) override {
        starts.push_back(frame);
        damage.assign(frame.damage.begin(), frame.damage.end());
        calls.clear();
    }
    void end_frame() override { ++frames; }
    Picture make_picture(const art::Image&) override {
        ++images;
        return ++made;
    }
    void drop_picture(Picture) override { ++dropped; }
    void draw_picture(Picture, const PixelRect& r, float, int, Color, bool opaque) override {
        calls.push_back("picture " + rect(r) + (opaque ? " opaque" : ""));
    }
    void fill_rect(const PixelRect& r, Color) override { calls.push_back("fill " + rect(r)); }
    int text_width(const std::string& line, int px) override {
        measured.push_back(line + " " + std::to_string(px));
        return static_cast<int>(line.size()) * px / 2;
    }
    art::Mask glyph_mask(const std::string&, int) override { return {}; }
    void draw_text(const std::string& text, int px, Vec2 c, float, float, int, Color) override {
        calls.push_back("text " + text + " " + std::to_string(px) + " at " + std::to_string(std::lround(c.x)) + "," +
                        std::to_string(std::lround(c.y)));
    }
    void draw_spark(Vec2, float, Color) override { ++sparks; }

    static std::string rect(const PixelRect& r) {
        return std::to_string(std::lround(r.x)) + "," + std::to_string(std::lround(r.y)) + " " +
               std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h));
    }

    bool keeps_, names_;
    std::vector<FrameStart> starts;
    std::vector<std::string> named;  // pictures handed over by name
    std::vector<PixelRect> damage;  // of the last frame
    std::vector<std::string> calls;  // of the last frame
    std::vector<std::string> measured;  // every text measured, with its pixel size
    int frames = 0, sparks = 0;
    Picture made = 0;
    int images = 0, dropped = 0;
};

// The game's side, as small as it can be: a fixed table letterboxed, every
// surface it was told of kept.
class FixedTable final : public Game {
public:
    explicit FixedTable(Engine& engine) : engine_(engine) {}
    Engine& engine() override { return engine_; }
    View surface_changed(const Surface& surface) override {
        told.push_back(surface);
        return View::fit(kTable, surface.width, surface.height);
    }
    void before_step() override { ++boundaries; }
    std::vector<EarlyPicture> early_pictures() const override { return early; }
    std::vector<Surface> told;
    int boundaries = 0;
    std::vector<EarlyPicture> early;

private:
    Engine& engine_;
};

class FrontTest : public ::testing::Test {
protected:
    explicit FrontTest(bool keeps = false, bool names = false) : backend(keeps, names) {
        engine.register_scene("s", [](Engine&, Node& root) {
            Node& felt = root.add_child("felt");
            felt.set_size(kTable);
            felt.add_component<Picture>().set_sprite("table/felt");
            Node& box = root.add_child("box");
            box.set_local_position(at(100, 100));
            box.set_size({40, 20});
            box.add_component<Picture>().set_color({1, 0, 0, 1});
        });
        engine.load_scene("s");
    }
    Node& box() { return *engine.scene_root()->find("box"); }
    // The scene's root sits at the table's centre: a table point as a
    // position under it.
    static Vec3 at(float x, float y) { return {x - kTable.x / 2, y - kTable.y / 2, 0}; }

    Log log;
    Engine engine{Services{}, kTable};
    RecordingBackend backend;
    Painter painter{backend, log, "test"};
    FixedTable game{engine};
    FrameLoop loop{game, painter};
};

class FrontOnAKeptSurfaceTest : public FrontTest {
protected:
    FrontOnAKeptSurfaceTest() : FrontTest(true) {}
};

// A backend that draws the pictures itself from their names (the browser's
// drawing worker).
class FrontNamingPicturesTest : public FrontTest {
protected:
    FrontNamingPicturesTest() : FrontTest(false, true) {}
};

TEST_F(FrontNamingPicturesTest, PicturesAreHandedOverByNameAndSizeNeverDrawnHere) {
    loop.resize({800, 900, 2});
    loop.frame(1.0 / 60);
    EXPECT_EQ(backend.images, 0);
    EXPECT_EQ(backend.named, (std::vector<std::string>{"table/felt 400x300 units at 2 = 800x600"}));
    // The felt is known to be opaque by its name: still only the surround is
    // painted, and the table is drawn as from images.
    EXPECT_EQ(backend.starts[0].fill, FrameStart::Fill::outside_table);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"picture 0,150 800x600 opaque", "fill 160,330 80x40"}));

    // Kept while the scale holds; a hit area draws nothing, so it is not
    // handed over at all; a new scale names the felt again at its pixels.
    Node& hit = engine.scene_root()->add_child("hit");
    hit.set_size({50, 50});
    hit.add_component<Picture>().set_sprite("zone/area");
    EXPECT_TRUE(loop.frame(1.0 / 60).drawn);
    EXPECT_EQ(backend.named.size(), 1u);
    loop.resize({400, 450, 1});
    loop.frame(1.0 / 60);
    EXPECT_EQ(backend.named.back(), "table/felt 400x300 units at 1 = 400x300");
    EXPECT_EQ(backend.images, 0);
}

// The pictures the game knows before its scene is made are named as the
// surface is told, once: the first frame's naming and drawing find them
// made; after the first frame a new surface leaves them to the frames.
TEST_F(FrontNamingPicturesTest, EarlyPicturesAreNamedWithTheSurfaceBeforeAnyStep) {
    game.early = {{"table/felt", kTable}};
    loop.resize({800, 900, 2});
    EXPECT_EQ(game.boundaries, 0);
    EXPECT_EQ(backend.named, (std::vector<std::string>{"table/felt 400x300 units at 2 = 800x600"}));
    loop.resize({800, 900, 2});  // the same surface again
    loop.resize({400, 450, 1});  // a new one before the first frame
    EXPECT_EQ(backend.named, (std::vector<std::string>{"table/felt 400x300 units at 2 = 800x600",
                                                       "table/felt 400x300 units at 1 = 400x300"}));
    EXPECT_TRUE(loop.frame(1.0 / 60).drawn);
    EXPECT_EQ(backend.named.size(), 2u);
    EXPECT_EQ(backend.calls[0], "picture 0,75 400x300 opaque");
    game.early = {{"ui/never_drawn", {10, 10}}};
    loop.resize({800, 900, 2});
    EXPECT_EQ(backend.named.size(), 2u);
}

TEST_F(FrontTest, TheSurfaceReachesTheGameAndTheTableIsDrawnWhereItAnswered) {
    loop.resize({800, 900, 2});
    ASSERT_EQ(game.told.size(), 1u);
    EXPECT_EQ(game.told[0], (Surface{800, 900, 2}));
    // 400 × 300 units fitted into 800 × 900 pixels: two pixels a unit, with
    // 150 pixels above and below.
    EXPECT_EQ(loop.view().scale, 2);
    EXPECT_EQ(loop.view().offset, (Vec2{0, 150}));
    // Ten points of drag are twenty pixels, ten units.
    EXPECT_FLOAT_EQ(engine.events().drag_threshold, 10);
    EXPECT_EQ(loop.view().to_table({200, 350}), (Vec2{100, 100}));

    const FrameLoop::Outcome out = loop.frame(1.0 / 60);
    EXPECT_TRUE(out.drawn);
    EXPECT_EQ(game.boundaries, 1);
    ASSERT_EQ(backend.starts.size(), 1u);
    EXPECT_EQ(RecordingBackend::rect(backend.starts[0].table), "0,150 800x600");
    // The felt is opaque and fills the table: only the surround is painted.
    EXPECT_EQ(backend.starts[0].fill, FrameStart::Fill::outside_table);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"picture 0,150 800x600 opaque", "fill 160,330 80x40"}));
    EXPECT_EQ(backend.frames, 1);

    // Told again of the same surface (a window reports one change twice),
    // the game hears nothing and nothing is drawn.
    loop.resize({800, 900, 2});
    EXPECT_EQ(game.told.size(), 1u);
    EXPECT_FALSE(loop.frame(1.0 / 60).drawn);

    // Turned: the game hears of the new surface, the next frame is whole.
    loop.resize({900, 800, 2});
    ASSERT_EQ(game.told.size(), 2u);
    EXPECT_EQ(game.told[1].width, 900);
    EXPECT_TRUE(loop.frame(1.0 / 60).drawn);
    EXPECT_EQ(backend.frames, 2);
    EXPECT_EQ(RecordingBackend::rect(backend.starts[1].table), "0,62 900x675");
}

TEST_F(FrontTest, AnUnchangedTableIsNotDrawnAgainAndAtRestTheLoopMayWaitForInput) {
    loop.resize({400, 300, 1});
    loop.frame(1.0 / 60);
    int drawn = 1;
    FrameLoop::Outcome out;
    for (int i = 0; i < FramePacer::kQuietFramesBeforeRest + 1; ++i) {
        out = loop.frame(1.0 / 60);
        drawn += out.drawn ? 1 : 0;
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(backend.frames, 1);
    EXPECT_TRUE(loop.at_rest());
    // No timed wait in this scene: nothing to wake for but input.
    EXPECT_EQ(out.wait, FrameLoop::kUntilInput);

    box().set_local_position(at(120, 100));
    out = loop.frame(1.0 / 60);
    EXPECT_TRUE(out.drawn);
    // A surface that is not kept is drawn whole, every time.
    EXPECT_NE(backend.starts.back().fill, FrameStart::Fill::nothing);
    EXPECT_EQ(backend.calls.size(), 2u);
    loop.redraw();
    EXPECT_TRUE(loop.frame(1.0 / 60).drawn);
}

TEST_F(FrontOnAKeptSurfaceTest, OnlyThePartThatChangedIsDrawnAgain) {
    loop.resize({400, 300, 1});
    loop.frame(1.0 / 60);
    ASSERT_EQ(backend.calls.size(), 2u);
    box().set_local_position(at(300, 200));
    loop.frame(1.0 / 60);
    EXPECT_EQ(backend.starts.back().fill, FrameStart::Fill::nothing);
    // The box's old place and its new one, each with the painter's margin.
    ASSERT_EQ(backend.damage.size(), 2u);
    for (const PixelRect& r : backend.damage) {
        EXPECT_LT(r.w, 60);
        EXPECT_LT(r.h, 40);
    }
    // The felt under both is drawn again inside them, then the box.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"picture 0,0 400x300 opaque", "fill 280,190 40x20"}));
    // A new surface makes the next frame whole.
    loop.resize({400, 300, 2});
    loop.frame(1.0 / 60);
    EXPECT_NE(backend.starts.back().fill, FrameStart::Fill::nothing);
}

// While the front end's drawing is busy the game steps undrawn; the next
// frame that may draw carries every change since the last one drawn.
TEST_F(FrontOnAKeptSurfaceTest, FramesThatMayNotDrawStepTheGameAndTheNextDrawnOneUnitesTheirChanges) {
    loop.resize({400, 300, 1});
    loop.frame(1.0 / 60);
    const int drawn = backend.frames;
    box().set_local_position(at(300, 200));
    FrameLoop::Outcome out = loop.frame(1.0 / 60, false);
    EXPECT_FALSE(out.drawn);
    EXPECT_EQ(out.wait, 0) << "a change waits to be drawn: the next frame is due";
    box().set_local_position(at(200, 50));
    out = loop.frame(1.0 / 60, false);
    EXPECT_FALSE(out.drawn);
    EXPECT_EQ(backend.frames, drawn);
    EXPECT_EQ(loop.frames_drawn(), 1);

    out = loop.frame(1.0 / 60, true);
    EXPECT_TRUE(out.drawn);
    EXPECT_EQ(backend.frames, drawn + 1);
    EXPECT_EQ(backend.starts.back().fill, FrameStart::Fill::nothing);
    // The box's first place (where the screen still shows it) and its last;
    // the place in between was never on screen.
    ASSERT_EQ(backend.damage.size(), 2u);
    const auto covers = [&](float x, float y) {
        return std::any_of(backend.damage.begin(), backend.damage.end(),
                           [&](const PixelRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; });
    };
    EXPECT_TRUE(covers(100, 100));
    EXPECT_TRUE(covers(200, 50));
    EXPECT_FALSE(covers(300, 200));
    EXPECT_EQ(backend.calls.back(), "fill 180,40 40x20");
}

TEST_F(FrontTest, TheTextsMeasuredAheadOfTheFirstFrameAreTheOnesItMeasures) {
    loop.resize({800, 600, 2});
    loop.frame(1.0 / 60, false);  // the scene made
    // A text that fits its node, and one too long for it (shrunk to fit).
    for (const auto& [name, text] : {std::pair{"score", "SCORE"}, std::pair{"long", "A TEXT FAR TOO LONG FOR ITS NODE"}}) {
        Node& n = engine.scene_root()->add_child(name);
        n.set_size({120, 30});
        auto& label = n.add_component<TextLabel>();
        label.set_text(text);
        label.set_font_size(24);
    }
    loop.frame(1.0 / 60, false);  // a start's step, drawing nothing
    backend.measured.clear();
    loop.measure_ahead();
    const std::vector<std::string> ahead = std::exchange(backend.measured, {});
    EXPECT_EQ(backend.frames, 0);
    ASSERT_GE(ahead.size(), 2u);
    EXPECT_EQ(ahead.front(), "SCORE 48");
    loop.frame(1.0 / 60);
    ASSERT_EQ(backend.frames, 1);
    EXPECT_EQ(backend.measured, ahead);
    // Once a frame is drawn there is nothing to measure ahead of.
    backend.measured.clear();
    loop.measure_ahead();
    EXPECT_TRUE(backend.measured.empty());
}

TEST_F(FrontTest, ANewScaleLetsThePicturesGoAndAStillDrawsWithoutAStep) {
    loop.resize({400, 300, 1});
    loop.frame(1.0 / 60);
    const auto made = backend.made;
    EXPECT_GT(made, 0u);
    const auto frame = engine.frame();
    loop.resize({800, 600, 1});
    EXPECT_EQ(backend.dropped, static_cast<int>(made));
    loop.draw_still(10);
    EXPECT_EQ(engine.frame(), frame);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"picture 0,0 800x600 opaque", "fill 160,180 80x40"}));
}

}  // namespace
}  // namespace tallowby::front
