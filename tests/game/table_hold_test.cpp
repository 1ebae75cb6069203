// The table's holds: the lock reads "some hold is taken", a hold lets go
// exactly once, with its scope or with the sequence it lives in, and a hold
// that outlives the table is harmless.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/sequence.h"
#include "table/table_hold.h"

namespace tallowby {
namespace {

TEST(TableHoldTest, TheTableIsLockedWhileAnyHoldIsTaken) {
    TableLock lock;
    EXPECT_FALSE(lock);
    TableHold first = lock.take();
    std::optional<TableHold> second = lock.take();
    EXPECT_TRUE(lock);
    EXPECT_EQ(lock.holds(), 2);
    first.release();
    first.release();  // a second release is nothing
    EXPECT_TRUE(lock) << "the other hold still holds the table";
    TableHold moved = std::move(*second);
    second.reset();  // the moved-from hold holds nothing
    EXPECT_EQ(lock.holds(), 1);
    moved = TableHold{};  // replacing a hold releases it
    EXPECT_FALSE(lock);
}

Sequence hold_until_resumed(TableLock& lock, bool& resumed) {
    const TableHold hold = lock.take();
    co_await next_frame();
    resumed = true;
}

TEST(TableHoldTest, AHoldInASequenceGoesWithTheSequence) {
    TableLock lock;
    bool resumed = false;
    Sequence move = hold_until_resumed(lock, resumed);
    EXPECT_TRUE(lock);
    move.reset();  // torn down mid-move, as with its scene
    EXPECT_FALSE(lock);
    EXPECT_FALSE(resumed);
}

TEST(TableHoldTest, AHoldThatOutlivesTheTableIsHarmless) {
    auto lock = std::make_unique<TableLock>();
    TableHold hold = lock->take();
    lock.reset();
    hold.release();  // under the address sanitizer: no write to freed memory
    EXPECT_FALSE(hold.held());
}

}  // namespace
}  // namespace tallowby
