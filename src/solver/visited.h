#pragma once
// The set of positions already searched, keyed by a 64-bit fingerprint, each
// with 16 bits of marks (which variants of the position have been searched:
// the search uses them for waste sizes, see fingerprint.h).
//
// Open addressing over buckets of one cache line, six keys each, in one flat
// array that doubles when it is 90 % full; the fingerprint itself picks the
// bucket, so growing needs nothing else, and a look-up touches one line
// unless its bucket is full. Keys are compared whole: two of n distinct
// positions share a fingerprint with odds about n^2 / 2^65, around 3e-6 for
// a search of ten million positions. A false match could only hide a winning
// line, never produce a wrong one (every solution is replayed).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tallowby::solver {

class VisitedSet {
public:
    explicit VisitedSet(std::size_t initial_buckets = 1u << 11) : buckets_(initial_buckets) {}

    // If 'key' is present with all of 'want' among its marks, false.
    // Otherwise adds the key if needed, adds 'marks' to its marks, and true.
    bool insert(std::uint64_t key, std::uint16_t want, std::uint16_t marks) {
        if (key == 0) key = 1;  // 0 marks an empty slot
        // Most repeats are positions met a moment ago by another order of
        // the same moves: a small cache of recent keys answers those
        // without a trip to main memory. Marks only grow, so the cached
        // ones are never more than the table's.
        Recent& recent = recent_[(key >> 40) & (kRecent - 1)];
        if (recent.key == key && (recent.marks & want) == want) return false;
        if (will_grow()) grow();
        const std::size_t mask = buckets_.size() - 1;
        for (std::size_t b = key & mask;; b = (b + 1) & mask) {
            Bucket& bucket = buckets_[b];
            for (int j = 0; j < kPerBucket; ++j) {
                if (bucket.keys[j] == key) {
                    const bool searched = (bucket.marks[j] & want) == want;
                    if (!searched) bucket.marks[j] |= marks;
                    recent = Recent{key, bucket.marks[j]};
                    return !searched;
                }
                if (bucket.keys[j] == 0) {  // keys fill a bucket in order and never leave
                    bucket.keys[j] = key;
                    bucket.marks[j] = marks;
                    recent = Recent{key, marks};
                    ++size_;
                    return true;
                }
            }
        }
    }

    void prefetch(std::uint64_t key) const {
        if (key == 0) key = 1;
        __builtin_prefetch(&buckets_[key & (buckets_.size() - 1)]);
        __builtin_prefetch(&recent_[(key >> 40) & (kRecent - 1)]);
    }

    std::size_t size() const { return size_; }
    std::size_t bytes() const { return buckets_.size() * sizeof(Bucket) + kRecent * sizeof(Recent); }
    // The peak while growing: the old array and the new one twice its size.
    std::size_t bytes_while_growing() const { return bytes() * 3; }
    // True if inserting 'extra' more keys could make it grow.
    bool will_grow(std::size_t extra = 1) const { return (size_ + extra) * 10 > buckets_.size() * kPerBucket * 9; }

    void grow() {
        Buckets old(buckets_.size() * 2);
        old.swap(buckets_);
        for (const Bucket& from : old)
            for (int i = 0; i < kPerBucket && from.keys[i] != 0; ++i) place(from.keys[i], from.marks[i]);
    }

private:
    static constexpr int kPerBucket = 6;
    // Puts a key known to be absent in the first free slot of its probe.
    void place(std::uint64_t key, std::uint16_t marks) {
        const std::size_t mask = buckets_.size() - 1;
        for (std::size_t b = key & mask;; b = (b + 1) & mask)
            for (int j = 0; j < kPerBucket; ++j)
                if (buckets_[b].keys[j] == 0) {
                    buckets_[b].keys[j] = key;
                    buckets_[b].marks[j] = marks;
                    return;
                }
    }
    struct alignas(64) Bucket {
        std::array<std::uint64_t, kPerBucket> keys{};
        std::array<std::uint16_t, kPerBucket> marks{};
    };
    static_assert(sizeof(Bucket) == 64);
    // Look-ups land anywhere in the array, so large ones ask for huge
    // pages where the system offers them: one TLB entry then covers 2 MiB.
    template <class T>
    struct PageAllocator {
        using value_type = T;
        static constexpr std::size_t kHuge = std::size_t{1} << 21;
        PageAllocator() = default;
        template <class U>
        PageAllocator(const PageAllocator<U>&) {}
        T* allocate(std::size_t n) {
            const std::size_t bytes = n * sizeof(T);
            if (bytes < kHuge || bytes % kHuge != 0) return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
            void* p = std::aligned_alloc(kHuge, bytes);
            if (!p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            madvise(p, bytes, MADV_HUGEPAGE);
#endif
            return static_cast<T*>(p);
        }
        void deallocate(T* p, std::size_t n) {
            const std::size_t bytes = n * sizeof(T);
            if (bytes < kHuge || bytes % kHuge != 0) ::operator delete(p, std::align_val_t{alignof(T)});
            else std::free(p);
        }
        bool operator==(const PageAllocator&) const { return true; }
    };
    using Buckets = std::vector<Bucket, PageAllocator<Bucket>>;
    struct Recent {
        std::uint64_t key = 0;
        std::uint16_t marks = 0;
    };
    static constexpr std::size_t kRecent = std::size_t{1} << 14;
    Buckets buckets_;
    std::vector<Recent> recent_ = std::vector<Recent>(kRecent);
    std::size_t size_ = 0;
};

}  // namespace tallowby::solver
