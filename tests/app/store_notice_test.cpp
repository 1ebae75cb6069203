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

}  // namespace
}  // namespace tallowby
