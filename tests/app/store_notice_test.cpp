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

}  // namespace
}  // namespace tallowby
