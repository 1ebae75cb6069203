#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// The lock is the store file's, whatever name reaches it: another copy
// through a symbolic link, a hard link, or after the lock file beside the
// store was deleted is refused.
TEST(StoreLock, EveryNameOfTheStoreFileIsTheSameLock) {
    struct Case {
        const char* name;
        // Makes the second name of the store (or deletes the lock file) and
        // returns the name the second copy uses.
        std::function<fs::path(const fs::path& store, const fs::path& dir)> second;
    };
    const Case cases[] = {
        {"a symbolic link", [](const fs::path& store, const fs::path& dir) {
             fs::create_symlink(store, dir / "link.db");
             return dir / "link.db";
         }},
        {"a symbolic link to a store not made yet", [](const fs::path& store, const fs::path& dir) {
             fs::remove(store);
             fs::create_directory(dir / "other");
             fs::create_symlink(store, dir / "other" / "link.db");
             return dir / "other" / "link.db";
         }},
        {"a hard link in another folder", [](const fs::path& store, const fs::path& dir) {
             fs::create_directory(dir / "other");
             fs::create_hard_link(store, dir / "other" / "linked.db");
             return dir / "other" / "linked.db";
         }},
        {"the lock file deleted", [](const fs::path& store, const fs::path&) {
             fs::remove(StoreLock::lock_file(store));
             return store;
         }},
        {"the lock file deleted, then a hard link", [](const fs::path& store, const fs::path& dir) {
             fs::remove(StoreLock::lock_file(store));
             fs::create_hard_link(store, dir / "linked.db");
             return dir / "linked.db";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path store = dir.file();
        std::ofstream(store) << "a store";
        const StoreLock first = StoreLock::take(store);
        ASSERT_EQ(first.state(), State::held) << first.reason();
        const fs::path other = c.second(store, dir.path());
        EXPECT_EQ(StoreLock::take(other).state(), State::in_use);
    }
}

// A store made after the lock was taken (the first start), or made anew at
// its name (deleted or replaced under the game), is covered once the owner
// says so: a hard link to it made afterwards is refused.
TEST(StoreLock, CoverFollowsTheFileNowAtTheName) {
    test::TempDir dir;
    const fs::path store = dir.file();
    StoreLock lock = StoreLock::take(store);
    ASSERT_EQ(lock.state(), State::held);
    EXPECT_FALSE(lock.cover(store)) << "no file yet";
    std::ofstream(store) << "the first file";
    EXPECT_TRUE(lock.cover(store));
    fs::create_hard_link(store, dir / "first.db");
    EXPECT_EQ(StoreLock::take(dir / "first.db").state(), State::in_use);

    // Replaced: the new file is covered, and the old one let go.
    std::ofstream(dir / "new.db") << "the second file";
    fs::rename(dir / "new.db", store);
    EXPECT_TRUE(lock.cover(store));
    fs::create_hard_link(store, dir / "second.db");
    fs::remove(StoreLock::lock_file(store));
    EXPECT_EQ(StoreLock::take(dir / "second.db").state(), State::in_use);
    EXPECT_EQ(StoreLock::take(dir / "first.db").state(), State::held) << "the old file is no longer the store";
    EXPECT_FALSE(lock.cover(store)) << "the file held already";
    EXPECT_EQ(StoreLock::take(store).state(), State::in_use);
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
