#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/store_lock.h"
#include "support/temp_dir.h"

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using State = StoreLock::State;

TEST(StoreLock, OneHolderPerStoreUntilItLetsGo) {
    test::TempDir dir;
    const fs::path store = dir.file();
    const fs::path other = dir / "other.db";
    {
        StoreLock first = StoreLock::take(store);
        ASSERT_EQ(first.state(), State::held) << first.reason();
        EXPECT_TRUE(fs::exists(StoreLock::lock_file(store)));
        EXPECT_FALSE(fs::exists(store)) << "taking the lock must not create the store";

        // A second taker, even in the same process, is refused: flock locks
        // belong to the open file, not to the process.
        EXPECT_EQ(StoreLock::take(store).state(), State::in_use);
        EXPECT_EQ(StoreLock::take(other).state(), State::held) << "another store is another lock";

        // A moved lock is still held, once: the moved-from one releases nothing.
        StoreLock moved = std::move(first);
        first = StoreLock();
        EXPECT_EQ(moved.state(), State::held);
        EXPECT_EQ(StoreLock::take(store).state(), State::in_use);
    }
    EXPECT_EQ(StoreLock::take(store).state(), State::held) << "the lock must go with its holder";
}

TEST(StoreLock, APlaceWhereNoLockFileCanBeMadeHoldsNothingAndSaysWhy) {
    test::TempDir dir;
    std::ofstream(dir / "not_a_folder") << "x";
    const StoreLock lock = StoreLock::take(dir / "not_a_folder" / "prefs.db");
    EXPECT_EQ(lock.state(), State::failed);
    EXPECT_NE(lock.reason().find("not_a_folder"), std::string::npos) << lock.reason();
}

TEST(StoreLock, MessageNamesTheStore) {
    const std::string message = StoreLock::in_use_message("/data/prefs.db");
    EXPECT_NE(message.find("already running"), std::string::npos) << message;
    EXPECT_NE(message.find("/data/prefs.db"), std::string::npos) << message;
}

}  // namespace
}  // namespace tallowby
