#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scene/store_notice.h"

namespace tallowby {
namespace {

bool shows_notice(const DrawList& list) {
    for (const DrawItem& item : list)
        if (item.kind == DrawItem::Kind::text && item.name == StoreNotice::kText) return true;
    return false;
}

// Frame by frame: whether the store keeps what the game writes, and whether
// the notice is on screen. It shows on every frame the store does not keep,
// however long that lasts, and goes the frame saving works again.
TEST(StoreNotice, ShowsOnEveryFrameTheStoreIsNotKeepingAndOnlyThen) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> from_frame;  // (frame, keeping) from that frame on
    };
    const Case cases[] = {
        {"never failing", {{0, true}}},
        {"held for the whole run", {{0, false}}},
        {"a failure and its recovery, twice", {{0, true}, {25, false}, {30, true}, {200, false}, {900, true}}},
        {"failing from the start, then saving", {{0, false}, {3, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool keeping = true;
        std::size_t next = 0;
        for (int frame = 0; frame < 1200; ++frame) {
            if (next < c.from_frame.size() && c.from_frame[next].first == frame) keeping = c.from_frame[next++].second;
            DrawList list(3);  // the table's own items come first and stay
            StoreNotice::add_to(list, keeping);
            ASSERT_EQ(shows_notice(list), !keeping) << "frame " << frame;
            EXPECT_EQ(list.size(), keeping ? 3u : 5u);
        }
    }
}

// The notice is drawn in the line the table's arrangement keeps for it,
// upright and turned, its words no smaller than the table's smallest.
TEST(StoreNotice, DrawsInItsPlaceOfTheTableInLegibleWords) {
    for (const Surface surface : {Surface{1170, 2532, 3}, Surface{2532, 1170, 3}, Surface{1280, 720, 1}}) {
        const layout::TableLayout L = layout::lay_out(surface);
        SCOPED_TRACE(std::to_string(surface.width) + "x" + std::to_string(surface.height));
        DrawList list;
        StoreNotice::add_to(list, false, L.notice);
        ASSERT_EQ(list.size(), 2u);
        for (const DrawItem& item : list) {
            const layout::Box box{item.centre, item.size};
            EXPECT_GE(box.left(), L.notice.left() - 0.01f);
            EXPECT_LE(box.right(), L.notice.right() + 0.01f);
            EXPECT_GE(box.top(), L.notice.top() - 0.01f);
            EXPECT_LE(box.bottom(), L.notice.bottom() + 0.01f);
        }
        const DrawItem& text = list[1];
        EXPECT_LE(text.font_size * 1.25f, L.notice.size.y) << "one line";
        EXPECT_GE(text.font_size * L.scale / surface.pixels_per_css, layout::legible_css);
    }
}

}  // namespace
}  // namespace tallowby
