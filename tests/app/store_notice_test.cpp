#include <gtest/gtest.h>

#include <string>

#include "app/store_notice.h"

namespace tallowby {
namespace {

bool shows_notice(const DrawList& list) {
    for (const DrawItem& item : list)
        if (item.kind == DrawItem::Kind::text && item.name == StoreNotice::kText) return true;
    return false;
}

// Frame by frame: whether the store keeps its changes in memory only, and
// whether the notice is on screen.
TEST(StoreNotice, ShowsOnceForAFewSecondsFromTheFrameTheStoreGivesUp) {
    constexpr double dt = 0.1;
    struct Case {
        const char* name;
        int first_memory_only_frame;  // -1: never
    };
    for (const Case c : {Case{"from the start", 0}, Case{"from a later retry", 25}, Case{"never", -1}}) {
        SCOPED_TRACE(c.name);
        StoreNotice notice;
        int shown_frames = 0;
        int first_shown = -1, last_shown = -1;
        for (int frame = 0; frame < 400; ++frame) {
            DrawList list(3);  // the table's own items come first and stay
            const bool memory_only = c.first_memory_only_frame >= 0 && frame >= c.first_memory_only_frame;
            notice.add_to(list, memory_only, dt);
            EXPECT_EQ(list.size(), shows_notice(list) ? 5u : 3u);
            if (shows_notice(list)) {
                ++shown_frames;
                if (first_shown < 0) first_shown = frame;
                last_shown = frame;
            }
        }
        if (c.first_memory_only_frame < 0) {
            EXPECT_EQ(shown_frames, 0);
            continue;
        }
        EXPECT_EQ(first_shown, c.first_memory_only_frame);
        EXPECT_EQ(shown_frames, last_shown - first_shown + 1) << "shown once, without a gap";
        EXPECT_NEAR(shown_frames * dt, StoreNotice::kShownSeconds, 1.5 * dt);
    }
}

// The notice is drawn in the line the table's arrangement keeps for it,
// upright and turned, its words no smaller than the table's smallest.
TEST(StoreNotice, DrawsInItsPlaceOfTheTableInLegibleWords) {
    for (const Surface surface : {Surface{1170, 2532, 3}, Surface{2532, 1170, 3}, Surface{1280, 720, 1}}) {
        const layout::TableLayout L = layout::lay_out(surface);
        SCOPED_TRACE(std::to_string(surface.width) + "x" + std::to_string(surface.height));
        StoreNotice notice;
        DrawList list;
        notice.add_to(list, true, 0.1, L.notice);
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
