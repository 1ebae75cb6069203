// The diagnostic log: lines in order to the sink and to whoever takes them,
// and a bounded memory for a taker that never comes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace tallowby {
namespace {

TEST(Log, EveryLineGoesToTheSinkAndIsKeptUntilTaken) {
    Log log;
    std::vector<std::string> sunk;
    log.set_sink([&](const std::string& line) { sunk.push_back(line); });
    log.line("lol2");
    log.line("0");
    EXPECT_EQ(sunk, (std::vector<std::string>{"lol2", "0"}));
    EXPECT_EQ(log.take_lines(), (std::vector<std::string>{"lol2", "0"}));
    EXPECT_TRUE(log.take_lines().empty());
}

TEST(Log, WithALimitOnlyTheNewestLinesAreKeptAndTheSinkStillGetsAll) {
    Log log;
    int sunk = 0;
    log.set_sink([&](const std::string&) { ++sunk; });
    log.set_kept_limit(100);
    for (int i = 0; i < 10000; ++i) log.line(std::to_string(i));
    EXPECT_EQ(sunk, 10000);
    const auto kept = log.take_lines();
    ASSERT_GE(kept.size(), 100u);
    EXPECT_LE(kept.size(), 126u);
    EXPECT_EQ(kept.back(), "9999");
    // What is kept is the newest run, in order.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], std::to_string(10000 - kept.size() + i)) << i;
}

TEST(Log, WithoutALimitNothingIsDropped) {
    Log log;
    for (int i = 0; i < 5000; ++i) log.line("x");
    EXPECT_EQ(log.take_lines().size(), 5000u);
}

}  // namespace
}  // namespace tallowby
