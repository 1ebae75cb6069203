#pragma once
// The set of positions already searched, keyed by a 64-bit fingerprint.
//
// Open addressing in one flat array that doubles when it is 70 % full; the
// fingerprint itself picks the slot, so growing needs nothing else. Two of n
// distinct positions share a fingerprint with odds about n^2 / 2^65: around
// 3e-6 for a search of ten million positions. A false match could only hide
// a winning line, never produce a wrong one (every solution is replayed).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallowby::solver {

class VisitedSet {
public:
    explicit VisitedSet(std::size_t initial_slots = 1u << 14) : slots_(initial_slots) {}

    // Inserts; false if it was already there.
    bool insert(std::uint64_t key) {
        if (key == 0) key = 1;  // 0 marks an empty slot
        // Most repeats are positions met a moment ago by another order of
        // the same moves: a small cache of recent keys answers those
        // without a trip to main memory.
        std::uint64_t& recent = recent_[(key >> 40) & (kRecent - 1)];
        if (recent == key) return false;
        recent = key;
        if (will_grow()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = key & mask;; i = (i + 1) & mask) {
            std::uint64_t& slot = slots_[i];
            if (slot == 0) {
                slot = key;
                ++size_;
                return true;
            }
            if (slot == key) return false;
        }
    }

    void prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[(key ? key : 1) & (slots_.size() - 1)]); }

    std::size_t size() const { return size_; }
    std::size_t bytes() const { return (slots_.size() + kRecent) * sizeof(std::uint64_t); }
    // The peak while growing: the old array and the new one twice its size.
    std::size_t bytes_while_growing() const { return bytes() * 3; }
    // True if inserting 'extra' more keys could make it grow.
    bool will_grow(std::size_t extra = 1) const { return (size_ + extra) * 10 > slots_.size() * 7; }

    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint64_t key : old) {
            if (key == 0) continue;
            std::size_t i = key & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = key;
        }
    }

private:
    static constexpr std::size_t kRecent = std::size_t{1} << 15;
    std::vector<std::uint64_t> slots_;
    std::vector<std::uint64_t> recent_ = std::vector<std::uint64_t>(kRecent);
    std::size_t size_ = 0;
};

}  // namespace tallowby::solver
