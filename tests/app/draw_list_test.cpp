// The walk from the node tree to the flat draw list.

#include <gtest/gtest.h>

#include <map>

#include "art/fireworks_fx.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "scene/table_layout.h"

namespace tallowby {
namespace {

// Builds small node trees in a real Engine and compares what build_draw_list returns with the
// expected order, rectangles and colours. The fixture loads a scene whose builder adds nothing and
// steps it once, so a test starts from a bare scene root and adds its nodes there. The list is
// built afresh at each call, so a test can change a node and build again without another step.
// Where just order and presence matter, the list is reduced to the items' names.
class DrawListTest : public ::testing::Test {
protected:
    // The engine member is declared last in the class, yet it is fully constructed before this
    // body runs, so it can be used here.
    DrawListTest() {
        engine.register_scene("s", [](Engine&, Node&) {});
        engine.load_scene("s");
        engine.step(1.0 / 60);
    }
    Node& root() { return *engine.scene_root(); }
    // A draw item carries the sprite's name, not the node's, so the tests spell the two
    // differently ("a" and "A"). The position is relative to the parent.
    Node& picture(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& sprite) {
        Node& n = parent.add_child(name);
        n.set_local_position({at.x, at.y, 0});
        n.set_size(size);
        n.add_component<Picture>().set_sprite(sprite);
        return n;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const DrawItem& i : build_draw_list(engine)) out.push_back(i.name);
        return out;
    }
    Engine engine{Services{}, layout::canvas};
};

TEST_F(DrawListTest, ParentsComeBeforeChildrenAndSiblingsInOrder) {
    Node& a = picture(root(), "a", {}, {10, 10}, "A");
    picture(a, "a1", {}, {10, 10}, "A1");
    picture(root(), "b", {}, {10, 10}, "B");
    // Added after "b" but still listed before it: the walk finishes a node's children before it
    // goes on to the next sibling.
    picture(a, "a2", {}, {10, 10}, "A2");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "A1", "A2", "B"}));
    // Reordering a node takes its whole subtree along.
    a.set_as_last_sibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "A1", "A2"}));
}

TEST_F(DrawListTest, WorldRectangleMatchesTheNodesOwnTransform) {
    Node& parent = picture(root(), "p", {100, 50}, {40, 40}, "P");
    parent.set_scale({2, 0.5f, 1});
    parent.set_rotation({0, 0, 90});
    Node& child = picture(parent, "c", {10, 20}, {30, 60}, "C");
    child.set_scale({-1, 1, 1});
    child.set_rotation({0, 0, 15});
    const DrawList list = build_draw_list(engine);
    ASSERT_EQ(list.size(), 2u);
    const DrawItem& c = list[1];
    const Vec3 expected = child.world_position();
    EXPECT_NEAR(c.centre.x, expected.x, 1e-3);
    EXPECT_NEAR(c.centre.y, expected.y, 1e-3);
    EXPECT_NEAR(c.rotation, child.world_rotation_z(), 1e-4);
    // Own and inherited scale multiply: 30 by 2 by 1 is 60 wide, and 60 by 0.5 by 1 is 30 high.
    // The minus sign of the child's -1 does not reach the size; it shows as flip_x below.
    EXPECT_NEAR(c.size.x, 30 * 2, 1e-4);
    EXPECT_NEAR(c.size.y, 60 * 0.5f, 1e-4);
    // The layout size stays as set on the node, before any scale.
    EXPECT_EQ(c.layout_size, (Vec2{30, 60}));
    EXPECT_TRUE(c.flip_x);
    EXPECT_FALSE(c.flip_y);
}

TEST_F(DrawListTest, HiddenSubtreesDisabledGraphicsAndSqueezedNodesAreLeftOut) {
    Node& hidden = picture(root(), "hidden", {}, {10, 10}, "H");
    picture(hidden, "under_hidden", {}, {10, 10}, "UH");
    hidden.set_shown(false);

    Node& off = picture(root(), "off", {}, {10, 10}, "OFF");
    off.get_component<Picture>()->set_enabled(false);
    picture(off, "under_off", {}, {10, 10}, "UO");  // a disabled graphic hides only itself

    Node& flat = picture(root(), "flat", {}, {10, 10}, "FLAT");
    // With no width left, the node and its child both drop out, unlike a disabled graphic, whose
    // children stay.
    flat.set_scale({0, 1, 1});
    picture(flat, "under_flat", {}, {10, 10}, "UF");

    Node& clear = picture(root(), "clear", {}, {10, 10}, "CLEAR");
    clear.get_component<Picture>()->set_opacity(0);

    EXPECT_EQ(names(), (std::vector<std::string>{"UO"}));
    hidden.set_shown(true);
    // OFF and CLEAR are still missing from the second list, as neither was changed back.
    flat.set_scale({0.5f, 1, 1});
    EXPECT_EQ(names(), (std::vector<std::string>{"H", "UH", "UO", "FLAT", "UF"}));
}

TEST_F(DrawListTest, TextCarriesItsColourAndScaledFontSize) {
    Node& n = root().add_child("label");
    n.set_size({200, 50});
    n.set_scale({1, 0.5f, 1});
    auto& t = n.add_component<TextLabel>();
    t.set_text("12:34");
    t.set_font_size(40);
    t.set_color({1, 0, 0, 0.5f});
    const DrawList list = build_draw_list(engine);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, DrawItem::Kind::text);
    EXPECT_EQ(list[0].name, "12:34");
    // 40 units times the vertical scale of 0.5 gives 20; the horizontal scale of 1 adds no factor.
    EXPECT_FLOAT_EQ(list[0].font_size, 20);
    EXPECT_EQ(list[0].color, (Color{1, 0, 0, 0.5f}));
    // A label without text yields no item at all, rather than an empty one.
    t.set_text("");
    EXPECT_TRUE(build_draw_list(engine).empty());
}

TEST_F(DrawListTest, FireworksNodeBecomesAnEffectWhileShownAndFlareGetsItsPicture) {
    Node& fw = root().add_child("fireworks");
    fw.add_component<Effect>().set_name(kFireworksEffect);
    fw.set_size({1320, 2346});
    Node& flare = root().add_child("flare");
    flare.add_component<Picture>().set_sprite("ui/flare");
    flare.set_size({400, 400});
    // Only the turn about z becomes the item's rotation; the turn about y goes into the width,
    // since the cosine of 60° is 0.5.
    flare.set_rotation({0, 60, 30});
    DrawList list = build_draw_list(engine);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, DrawItem::Kind::effect);
    EXPECT_EQ(list[0].name, kFireworksEffect);
    EXPECT_EQ(list[1].name, "ui/flare");
    EXPECT_FLOAT_EQ(list[1].rotation, 30);
    // Turned 60° about y, the flare shows half its width.
    EXPECT_NEAR(list[1].size.x, 200, 1e-2);
    EXPECT_NEAR(list[1].size.y, 400, 1e-2);
    fw.set_shown(false);
    list = build_draw_list(engine);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "ui/flare");
}

TEST_F(DrawListTest, EqualTablesGiveEqualListsAndAnyChangeShows) {
    Node& a = picture(root(), "a", {5, 5}, {10, 10}, "A");
    // The list holds its own values: later changes to the nodes do not reach it, so it can be
    // compared with newer lists.
    const DrawList before = build_draw_list(engine);
    EXPECT_EQ(before, build_draw_list(engine));
    a.get_component<Picture>()->set_opacity(0.9f);
    EXPECT_NE(before, build_draw_list(engine));
    a.get_component<Picture>()->set_opacity(1);
    EXPECT_EQ(before, build_draw_list(engine));
    a.set_local_position({5, 6, 0});
    EXPECT_NE(before, build_draw_list(engine));
}

TEST_F(DrawListTest, NodesKeptAcrossLoadsAreDrawnAfterTheScene) {
    // Added first, so by sibling order alone it would be listed first; being kept puts it behind
    // the scene's nodes.
    Node& kept = picture(root(), "kept", {}, {10, 10}, "KEPT");
    engine.keep_across_loads(kept);
    picture(root(), "scene", {}, {10, 10}, "SCENE");
    EXPECT_EQ(names(), (std::vector<std::string>{"SCENE", "KEPT"}));
}

TEST_F(DrawListTest, AControlThatCannotBeUsedIsDimmedWithWhatIsOnIt) {
    Node& undo = picture(root(), "undo", {}, {170, 170}, "ui/undo");
    undo.get_component<Picture>()->set_color({1, 0.5f, 1, 0.8f});
    Button& button = undo.add_component<Button>();
    Node& word = root().add_child("x");  // a sibling: not part of the control
    word.add_component<TextLabel>().set_text("SCORE");
    Node& label = undo.add_child("label");
    label.add_component<TextLabel>().set_text("UNDO");
    // Keyed by item name, so two items of one name would overwrite each other; the three used here
    // differ.
    const auto colours = [&] {
        std::map<std::string, Color> out;
        for (const DrawItem& i : build_draw_list(engine)) out[i.name] = i.color;
        return out;
    };
    const auto usable = colours();
    EXPECT_EQ(usable.at("ui/undo"), (Color{1, 0.5f, 1, 0.8f}));
    EXPECT_EQ(usable.at("UNDO"), (Color{1, 1, 1, 1}));

    button.set_interactable(false);
    const auto unusable = colours();
    // The picture's own colour times the usual disabled tint, its label too.
    const Color dim = unusable.at("ui/undo");
    // Own colour times tint: 1 by 0.784 for red, 0.5 by 0.784 = 0.392 for green, 0.8 by 0.502 =
    // about 0.402 for alpha.
    EXPECT_NEAR(dim.r, 0.784f, 1e-3);
    EXPECT_NEAR(dim.g, 0.392f, 1e-3);
    EXPECT_NEAR(dim.a, 0.8f * 0.502f, 1e-3);
    EXPECT_NEAR(unusable.at("UNDO").a, 0.502f, 1e-3);
    EXPECT_EQ(unusable.at("SCORE"), (Color{1, 1, 1, 1}));
    EXPECT_NE(usable, unusable) << "the window must draw the change";

    // The comparison is exact, so a tint that stayed behind in the picture's own colour would fail
    // it.
    button.set_interactable(true);
    EXPECT_EQ(colours(), usable);
}

}  // namespace
}  // namespace tallowby
