#include "platform/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tallowby {

std::filesystem::path StoreLock::lock_file(const std::filesystem::path& store) {
    return store.string() + ".lock";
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
        return lock;
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            lock.state_ = State::in_use;
        } else {
            lock.reason_ = "cannot lock " + file.string() + ": " + std::strerror(error);
        }
        return lock;
    }
    lock.fd_ = fd;
    lock.state_ = State::held;
    return lock;
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::failed)),
      reason_(std::move(other.reason_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::failed);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

StoreLock::~StoreLock() { release(); }

void StoreLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
    fd_ = -1;
}

}  // namespace tallowby
