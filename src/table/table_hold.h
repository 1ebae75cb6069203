#pragma once
// Who holds the table. A move takes a TableHold for as long as it runs (a
// drag from its begin to its end, a tap move, an undo step or magic until
// their card has landed or been put back, the deal until the stock is
// filled); the table is locked while any hold is taken. A hold is released
// when it goes out of scope, so a move whose sequence is destroyed mid-flight
// (its scene torn down) lets go of the table too.
//
// While the table is held, drags and taps on cards are refused, a stock tap
// is ignored, an undo press and the power-ups wait for it, and the automatic
// finish waits before its next card.

#include <memory>
#include <utility>

namespace tallowby {

class TableHold;

// Reads "some hold is taken". Holds share its count, so a hold that outlives
// the table (a sequence destroyed after the controller) stays harmless.
class TableLock {
public:
    TableLock() : holds_(std::make_shared<int>(0)) {}
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    explicit operator bool() const { return *holds_ > 0; }
    int holds() const { return *holds_; }
    // Takes a hold; the table stays locked until it (and every other) is released.
    TableHold take();

private:
    std::shared_ptr<int> holds_;
};

class TableHold {
public:
    TableHold() = default;
    TableHold(TableHold&& other) noexcept : holds_(std::exchange(other.holds_, {})) {}
    TableHold& operator=(TableHold&& other) noexcept {
        if (this != &other) {
            release();
            holds_ = std::exchange(other.holds_, {});
        }
        return *this;
    }
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;
    ~TableHold() { release(); }

    bool held() const { return static_cast<bool>(holds_); }
    void release() {
        if (holds_) --*std::exchange(holds_, {});
    }

private:
    friend class TableLock;
    explicit TableHold(std::shared_ptr<int> holds) : holds_(std::move(holds)) { ++*holds_; }
    std::shared_ptr<int> holds_;
};

inline TableHold TableLock::take() { return TableHold(holds_); }

}  // namespace tallowby
