#include "platform/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tallowby {

namespace {

// 0 when `fd` is locked for this open file, else the errno of the refusal.
int lock_exclusively(int fd) {
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return rc == 0 ? 0 : errno;
}

// The name with every symbolic link on the way resolved, so that each name
// of one store finds the same lock file.
// A link to a store not made yet is followed too.
std::filesystem::path resolved(const std::filesystem::path& store) {
    std::error_code error;
    std::filesystem::path at = store;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    const std::filesystem::path real = std::filesystem::weakly_canonical(at, error);
    return error || real.empty() ? store : real;
}

}  // namespace

std::filesystem::path StoreLock::lock_file(const std::filesystem::path& store) {
    return resolved(store).string() + ".lock";
}

std::string StoreLock::in_use_message(const std::filesystem::path& store) {
    return "the game is already running with the store " + store.string() + "; close that copy first";
}

StoreLock StoreLock::take(const std::filesystem::path& store) {
    StoreLock lock;
    const std::filesystem::path file = lock_file(store);
    // Close-on-exec: a program the game starts (a browser for a web
    // address) must not inherit the lock and keep it after the game ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lock.reason_ = "cannot open " + file.string() + ": " + std::strerror(errno);
    } else if (const int error = lock_exclusively(fd); error != 0) {
        ::close(fd);
        if (error == EWOULDBLOCK) {
            lock.state_ = State::in_use;
            return lock;
        }
        lock.reason_ = "cannot lock " + file.string() + ": " + std::strerror(error);
    } else {
        lock.fd_ = fd;
        lock.state_ = State::held;
    }
    // The store file itself, when there is one: another name of it (a hard
    // link) or a copy whose lock file was deleted holds this one.
    const int store_fd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (store_fd >= 0) {
        const int error = lock_exclusively(store_fd);
        if (error == EWOULDBLOCK) {
            ::close(store_fd);
            lock.release();
            lock.state_ = State::in_use;
            return lock;
        }
        if (error != 0) {
            ::close(store_fd);
        } else {
            lock.store_fd_ = store_fd;
            lock.state_ = State::held;
        }
    }
    return lock;
}

bool StoreLock::cover(const std::filesystem::path& store) {
    const int fd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    if (lock_exclusively(fd) != 0) {
        ::close(fd);  // the file we hold already, through another descriptor, or another copy's
        return false;
    }
    if (store_fd_ >= 0) ::close(store_fd_);
    store_fd_ = fd;
    state_ = State::held;
    return true;
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), store_fd_(std::exchange(other.store_fd_, -1)),
      state_(std::exchange(other.state_, State::failed)), reason_(std::move(other.reason_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        store_fd_ = std::exchange(other.store_fd_, -1);
        state_ = std::exchange(other.state_, State::failed);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

StoreLock::~StoreLock() { release(); }

void StoreLock::release() {
    // Closing the only descriptor of each drops its lock.
    if (fd_ >= 0) ::close(fd_);
    if (store_fd_ >= 0) ::close(store_fd_);
    fd_ = store_fd_ = -1;
}

}  // namespace tallowby
