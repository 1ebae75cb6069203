#pragma once
// One copy of the game per store. Two copies writing one store interleave
// their frames, and the next launch resumes a table neither of them had.
//
// The lock belongs to the store file itself, whatever name reaches it: an
// advisory lock (flock) on the store file (its device and inode, so a
// symbolic or hard link to it is the same lock), and, for the store that
// does not exist yet, on a lock file beside the file the name resolves to.
// Both are taken when the app starts and held for the life of the process.
// The system drops them when their holder ends in any way, a crash or a
// kill included, so they never go stale. The lock file stays (removing it
// would let a third copy lock a new file while the second still holds the
// old one); a lock file deleted under a running copy leaves the store
// file's own lock in force.
//
// SQLite locks with fcntl, which is independent of flock: the store's own
// lock does not get in its way.

#include <filesystem>
#include <string>

namespace tallowby {

class StoreLock {
public:
    enum class State {
        held,    // this process holds the lock
        in_use,  // another process holds it: this one must not open the store
        failed,  // neither the lock file nor the store can be locked (a read-only folder, ...): nothing is held
    };

    // Tries once, without waiting. Does not create the store.
    static StoreLock take(const std::filesystem::path& store);

    StoreLock() = default;  // holds nothing
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    State state() const { return state_; }
    // Why the lock file could not be used, for State::failed.
    const std::string& reason() const { return reason_; }

    // Locks the file now at the store's name (one made since the lock was
    // taken, or one that replaced the old), keeping the lock on the file
    // held before until the new one is locked. False when there is no file
    // or another process holds it.
    bool cover(const std::filesystem::path& store);

    // The file beside the store that carries the lock.
    static std::filesystem::path lock_file(const std::filesystem::path& store);
    // What a second copy tells the player.
    static std::string in_use_message(const std::filesystem::path& store);

private:
    void release();
    int fd_ = -1;        // the lock file
    int store_fd_ = -1;  // the store file itself, once it exists
    State state_ = State::failed;
    std::string reason_;
};

}  // namespace tallowby
