// The shared `instance` field: the first registered holds it until it is
// destroyed, a later one is refused, and each class has a field of its own.

#include "platform/shared_instance.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallowby {
namespace {

struct Panel : SharedInstance<Panel> {
    bool wake() { return register_instance(*this); }
};
struct Other : SharedInstance<Other> {
    bool wake() { return register_instance(*this); }
};

TEST(SharedInstance, FirstHoldsItUntilDestroyedAndALaterOneIsRefused) {
    auto first = std::make_unique<Panel>();
    auto second = std::make_unique<Panel>();
    EXPECT_EQ(Panel::instance, nullptr);
    EXPECT_TRUE(first->wake());
    EXPECT_TRUE(first->wake());  // waking again keeps it
    EXPECT_FALSE(second->wake());
    EXPECT_EQ(Panel::instance, first.get());
    EXPECT_EQ(Other::instance, nullptr);

    second.reset();  // the refused one leaves the field alone
    EXPECT_EQ(Panel::instance, first.get());
    first.reset();
    EXPECT_EQ(Panel::instance, nullptr);

    auto third = std::make_unique<Panel>();
    EXPECT_TRUE(third->wake());
    EXPECT_EQ(Panel::instance, third.get());
    Other other;
    EXPECT_TRUE(other.wake());
    EXPECT_EQ(Other::instance, &other);
    EXPECT_EQ(Panel::instance, third.get());
}

}  // namespace
}  // namespace tallowby
