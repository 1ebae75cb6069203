// Editing a deal set: reading past either end, appending after the last
// deal, cleaning out empty entries, and the names the assets print.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deal/deal_sets.h"
#include "platform/log.h"

namespace tallowby {
namespace {

// Sets only the name, which is how the tests recognise an entry. Two calls with the same name
// still give two assets with different ids.
std::shared_ptr<LevelConstructSet> deal_named(const std::string& name) {
    auto d = std::make_shared<LevelConstructSet>();
    d->name = name;
    return d;
}

// A set of `n` deals named d0, d1, ...
std::unique_ptr<GameConstructSet> set_of(int n) {
    auto set = std::make_unique<GameConstructSet>();
    set->name = "edited";
    for (int i = 0; i < n; ++i) set->AddLevel(deal_named("d" + std::to_string(i)));
    return set;
}

// Lists the entries in order, with "null" for an empty one, so one comparison checks both order
// and gaps. LevelCount is 0 for a set without a list, so the list is not dereferenced then.
std::vector<std::string> names(const GameConstructSet& set) {
    std::vector<std::string> out;
    for (int i = 0; i < set.LevelCount(); ++i) {
        const auto d = (*set.levelSets)[static_cast<std::size_t>(i)];
        out.push_back(d ? d->name : "null");
    }
    return out;
}

TEST(DealSetEditing, IndicesOutsideTheSetGiveTheLastDeal) {
    const auto owned = set_of(3);
    const GameConstructSet& set = *owned;
    // With three deals, 3 and 4 rule out wrapping, which would give d0 and d1, while -1 and -100
    // rule out clamping to the first deal.
    for (int index : {-1, 3, 4, -100}) EXPECT_EQ(set.GetLevelConstructSet(index)->name, "d2") << index;
    EXPECT_EQ(set.GetLevelConstructSet(0)->name, "d0");
    EXPECT_EQ(set.GetLevelConstructSet(1)->name, "d1");

    GameConstructSet none;
    EXPECT_EQ(none.LevelCount(), 0);
    EXPECT_EQ(none.GetLevelConstructSet(-1), nullptr);
    EXPECT_EQ(none.GetLevelConstructSet(0), nullptr);
}

TEST(DealSetEditing, InsertAfterTheLastDealAppendsAndSaysSo) {
    struct Case {
        int size;
        std::vector<std::string> after;
    };
    // In the set of one the last deal is also the first, at index 0.
    const Case cases[] = {{3, {"d0", "d1", "d2", "new"}}, {1, {"d0", "new"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto owned = set_of(c.size);
        GameConstructSet& set = *owned;
        Log log;
        set.InsertAfterLevel(c.size - 1, deal_named("new"), log);
        EXPECT_EQ(names(set), c.after);
        const std::string n = std::to_string(c.size - 1);
        EXPECT_EQ(log.take_lines(), (std::vector<std::string>{"insert level after: " + n, "add after : " + n}));
    }
}

TEST(DealSetEditing, CleanDropsEmptyEntriesAndReportsTheCount) {
    const auto owned = set_of(2);
    GameConstructSet& set = *owned;
    // The set is now d0, d1, null. The next two calls put a null in front and d2 behind, so one
    // empty entry leads and the other lies between deals.
    set.AddLevel(nullptr);
    set.InsertBeforeLevel(0, nullptr);
    set.AddLevel(deal_named("d2"));
    ASSERT_EQ(names(set), (std::vector<std::string>{"null", "d0", "d1", "null", "d2"}));
    Log log;
    set.Clean(log);
    EXPECT_EQ(names(set), (std::vector<std::string>{"d0", "d1", "d2"}));
    // The count is taken after the removal: the 3 deals left, not the 5 entries before or the 2
    // dropped.
    EXPECT_EQ(log.take_lines(), std::vector<std::string>{"levels count 3"});

    // A set without a list gets an empty one.
    GameConstructSet none;
    // take_lines above emptied the log, so the check below sees only the line of this call.
    none.Clean(log);
    ASSERT_TRUE(none.levelSets.has_value());
    EXPECT_EQ(none.LevelCount(), 0);
    EXPECT_EQ(log.take_lines(), std::vector<std::string>{"levels count 0"});
}

TEST(DealSetEditing, AssetsPrintTheirNameAndTheirOwnId) {
    const auto a = deal_named("first");
    const auto b = deal_named("first");
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(a->ToString(), "first; id: " + std::to_string(a->id()));
    EXPECT_EQ(b->ToString(), "first; id: " + std::to_string(b->id()));
    GameConstructSet set;
    set.name = "GCSet2_HARD";
    EXPECT_EQ(set.ToString(), "GCSet2_HARD; id: " + std::to_string(set.id()));
}

}  // namespace
}  // namespace tallowby
