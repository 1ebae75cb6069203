// The pictures the table names before its scene is made (so a drawing
// worker may begin on them during the start) are the ones its first frame
// draws: named otherwise, the worker would draw the felt twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/sim_session.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "scene/table_game.h"

namespace tallowby {
namespace {

TEST(EarlyPicturesTest, TheFeltNamedAheadIsTheFirstFramesAtEverySurface) {
    sim::SimSession session(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    // A phone upright at three pixels a point, a small window, a wide one.
    for (const Surface surface : {Surface{1170, 2532, 3}, Surface{360, 640, 1}, Surface{1280, 720, 1}}) {
        SCOPED_TRACE(std::to_string(surface.width) + "x" + std::to_string(surface.height));
        session.quit();
        session.set_surface(surface);
        for (const char* line : {"launch", "settle"}) ASSERT_FALSE(session.run_line(line).has_value()) << line;
        TableGame game(*session.engine());
        const auto early = game.early_pictures();
        ASSERT_FALSE(early.empty());
        const DrawList list = build_draw_list(*session.engine());
        for (const front::Game::EarlyPicture& p : early) {
            const auto drawn = std::find_if(list.begin(), list.end(), [&](const DrawItem& item) {
                return item.kind == DrawItem::Kind::picture && item.name == p.name;
            });
            ASSERT_NE(drawn, list.end()) << p.name;
            EXPECT_EQ(drawn->layout_size, p.layout_size) << p.name;
        }
    }
}

}  // namespace
}  // namespace tallowby
