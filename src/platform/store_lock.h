#pragma once
// One copy of the game per store. Two copies writing one store interleave
// their frames, and the next launch resumes a table neither of them had.
//
// The lock is an advisory lock (flock) on a file beside the store, taken
// when the app starts and held for the life of the process. The system
// drops it when its holder ends in any way, a crash or a kill included, so
// it never goes stale; the lock file itself stays (removing it would let a
// third copy lock a new file while the second still holds the old one).

#include <filesystem>
#include <string>

namespace tallowby {

class StoreLock {
public:
    enum class State {
        held,    // this process holds the lock
        in_use,  // another process holds it: this one must not open the store
        failed,  // the lock file cannot be made (a read-only folder, ...): nothing is held
    };

    // Tries once, without waiting.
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

    // The file beside the store that carries the lock.
    static std::filesystem::path lock_file(const std::filesystem::path& store);
    // What a second copy tells the player.
    static std::string in_use_message(const std::filesystem::path& store);

private:
    void release();
    int fd_ = -1;
    State state_ = State::failed;
    std::string reason_;
};

}  // namespace tallowby
