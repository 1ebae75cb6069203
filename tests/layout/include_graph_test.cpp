// The folders' include graph keeps its rules, and the check finds each kind
// of fault it exists for.

#include "layout/include_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tallowby::layout {
namespace {

// No faults give an empty string, so comparing with "" passes on a clean list and otherwise prints
// each fault in the failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(IncludeGraph, TheProjectKeepsEveryRule) {
    const auto includes = read_includes(TALLOWBY_SOURCE_DIR);
    // The reader must have read the tree: a file's own header and an
    // include looked up beside the including file are both there.
    const auto has = [&](const std::string& file, const std::string& header) {
        // Both paths must match in full, in the root-relative form with forward slashes that
        // read_includes produces.
        return std::any_of(includes.begin(), includes.end(),
                           [&](const Include& i) { return i.file == file && i.header == header; });
    };
    // These are assertions that end the test, because an empty list breaks no rule and the check
    // below would pass without having looked at anything.
    ASSERT_TRUE(has("src/table/card.cpp", "src/table/card.h"));
    ASSERT_TRUE(has("tools/dealgen/main.cpp", "tools/dealgen/commands.h"));
    // Covers the lookup under src/, where the name is not found beside the including file.
    ASSERT_TRUE(has("src/solver/card.cpp", "src/base/random.h"));
    EXPECT_EQ(joined(layering_faults(includes)), "");
}

// Deeper folders are cut off, as in src/web/page, and a path without a slash comes back whole.
TEST(IncludeGraph, FoldersAreTheFirstTwoPartsOfAPath) {
    EXPECT_EQ(folder_of("src/table/card.cpp"), "src/table");
    EXPECT_EQ(folder_of("src/web/page/app.js"), "src/web");
    EXPECT_EQ(folder_of("tools/sim/main.cpp"), "tools/sim");
    EXPECT_EQ(folder_of("CMakeLists.txt"), "CMakeLists.txt");
}

// Each case feeds layering_faults a small made-up list. The files named need not exist, since the
// rules look only at the paths.
TEST(IncludeGraph, EachRuleIsEnforced) {
    struct Case {
        const char* name;
        std::vector<Include> includes;
        const char* fault;  // a part of the one fault expected; null for none
    };
    // The cases without a fault mark the edges of the rules. In the chain, flow reaches table both
    // through moves and directly; table is finished by the second time, so no loop is reported. In
    // the driver case both includes are dropped, as src/driver is not among the game folders.
    const std::vector<Case> cases = {
        {"solver into the engine", {{"src/solver/card.cpp", "src/platform/engine.h"}}, "only src/base"},
        {"solver into the game", {{"src/solver/player.h", "src/table/card.h"}}, "only src/base"},
        {"solver onto the base", {{"src/solver/card.cpp", "src/base/random.h"}}, nullptr},
        {"base onto the engine", {{"src/base/pref_keys.h", "src/platform/prefs.h"}}, "includes only itself"},
        {"engine into the game", {{"src/platform/engine.cpp", "src/scene/game_scene.h"}}, "knows nothing of the game"},
        {"front-end library into the game", {{"src/front/frame_loop.cpp", "src/scene/keyboard.h"}},
         "knows nothing of the game"},
        {"front-end library onto the art", {{"src/front/painter.h", "src/art/sprite_cache.h"}}, nullptr},
        {"window into a tool", {{"src/app/screenshot.cpp", "tools/sim/sim_session.h"}}, "nothing under tools/"},
        {"browser into a tool", {{"src/web/web_app.cpp", "tools/sim/script.h"}}, "nothing under tools/"},
        {"game into the tests", {{"src/table/card.cpp", "tests/game/table_fixture.h"}}, "nothing under tools/ or tests/"},
        {"a tool onto the game", {{"tools/sim/main.cpp", "src/driver/sim_session.h"}}, nullptr},
        {"two folders in a loop",
         {{"src/table/card.cpp", "src/deal/deal_sets.h"}, {"src/deal/deal_sets.cpp", "src/table/card.h"}},
         "loop between game folders"},
        {"three folders in a loop",
         {{"src/table/a.cpp", "src/moves/b.h"}, {"src/moves/b.cpp", "src/flow/c.h"}, {"src/flow/c.cpp", "src/table/a.h"}},
         "src/moves/b.cpp includes src/flow/c.h"},
        {"a chain is no loop",
         {{"src/flow/undo.cpp", "src/moves/hint.h"}, {"src/moves/hint.cpp", "src/table/card.h"},
          {"src/flow/undo.cpp", "src/table/card.h"}},
         nullptr},
        {"a loop through the driver is not among game folders",
         {{"src/scene/game_scene.cpp", "src/driver/targets.h"}, {"src/driver/targets.cpp", "src/scene/panels.h"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto faults = layering_faults(c.includes);
        // Null has to be handled before the search below, which needs a real string.
        if (!c.fault) {
            EXPECT_EQ(joined(faults), "");
            continue;
        }
        // Exactly one fault, so a case also fails if its include trips a second rule or a loop is
        // reported twice. It must be an assertion, as the next line reads faults[0].
        ASSERT_EQ(faults.size(), 1u) << joined(faults);
        // A part of the text is enough. For the three-folder loop that part is one arrow, which
        // shows that the line spells out the includes and not just that a loop exists.
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}

}  // namespace
}  // namespace tallowby::layout
