#pragma once
// The set of positions already searched, keyed by a 64-bit fingerprint, each
// with 16 bits of marks (which variants of the position have been searched:
// the search uses them for waste sizes, see fingerprint.h).
//
// Open addressing over buckets of one cache line, six keys each, in eight
// shards (by the fingerprint's top bits), each a flat array that doubles when
// it is 90 % full; the fingerprint itself picks the shard and the bucket, so
// growing needs nothing else, and a look-up touches one line unless its
// bucket is full. Keys are compared whole: two of n distinct
// positions share a fingerprint with odds about n^2 / 2^65, around 3e-6 for
// a search of ten million positions. A false match could only hide a winning
// line, never produce a wrong one (every solution is replayed).

#include <algorithm>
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
    // 'initial_buckets' over all shards together.
    explicit VisitedSet(std::size_t initial_buckets = kInitialBuckets) {
        const std::size_t each = per_shard(initial_buckets);
        for (Shard& shard : shards_) shard.buckets = Buckets(each);
        bytes_ = kShards * each * sizeof(Bucket);
    }
    // What a new set holds, before anything is inserted.
    static constexpr std::size_t initial_bytes(std::size_t initial_buckets = kInitialBuckets) {
        return kShards * per_shard(initial_buckets) * sizeof(Bucket);
    }

    // If 'key' is present with all of 'want' among its marks, false.
    // Otherwise adds the key if needed, adds 'marks' to its marks, and true.
    bool insert(std::uint64_t key, std::uint16_t want, std::uint16_t marks) {
        if (key == 0) key = 1;  // 0 marks an empty slot
        Shard& shard = shard_of(key);
        if (shard.will_grow()) grow(shard);
        const std::size_t mask = shard.buckets.size() - 1;
        for (std::size_t b = key & mask;; b = (b + 1) & mask) {
            Bucket& bucket = shard.buckets[b];
            for (int j = 0; j < kPerBucket; ++j) {
                if (bucket.keys[j] == key) {
                    const bool searched = (bucket.marks[j] & want) == want;
                    if (!searched) bucket.marks[j] |= marks;
                    return !searched;
                }
                if (bucket.keys[j] == 0) {  // keys fill a bucket in order and never leave
                    bucket.keys[j] = key;
                    bucket.marks[j] = marks;
                    ++shard.size;
                    ++size_;
                    return true;
                }
            }
        }
    }

    void prefetch(std::uint64_t key) const {
        if (key == 0) key = 1;
        const Shard& shard = shard_of(key);
        const std::size_t mask = shard.buckets.size() - 1;
        // A look-up often goes on to the next bucket (the set runs up to
        // 90 % full), so that line is asked for too.
        __builtin_prefetch(&shard.buckets[key & mask]);
        __builtin_prefetch(&shard.buckets[(key + 1) & mask]);
    }

    std::size_t size() const { return size_; }
    std::size_t bytes() const { return bytes_; }
    // The peak while the shard of 'key' grows: its old array beside the new one twice its size.
    std::size_t bytes_while_growing(std::uint64_t key) const {
        return bytes() + 2 * shard_of(key == 0 ? 1 : key).buckets.size() * sizeof(Bucket);
    }
    // True if inserting 'key' could make its shard grow.
    bool will_grow(std::uint64_t key) const { return shard_of(key == 0 ? 1 : key).will_grow(); }
    void grow(std::uint64_t key) { grow(shard_of(key == 0 ? 1 : key)); }

private:
    static constexpr std::size_t kInitialBuckets = std::size_t{1} << 11;
    static constexpr int kPerBucket = 6;
    static constexpr std::size_t per_shard(std::size_t buckets) { return std::max<std::size_t>(1, buckets / kShards); }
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
    // The keys are spread over shards by their top bits, and each shard
    // doubles on its own, so growing holds one shard's old array at a time
    // rather than the whole set's. Few enough that a shard soon passes the
    // 2 MiB from which it is given huge pages.
    struct Shard {
        Buckets buckets;
        std::size_t size = 0;
        bool will_grow() const { return (size + 1) * 10 > buckets.size() * kPerBucket * 9; }
    };
    static constexpr int kShardBits = 3;
    static constexpr std::size_t kShards = std::size_t{1} << kShardBits;
    Shard& shard_of(std::uint64_t key) { return shards_[key >> (64 - kShardBits)]; }
    const Shard& shard_of(std::uint64_t key) const { return shards_[key >> (64 - kShardBits)]; }
    void grow(Shard& shard) {
        Buckets old(shard.buckets.size() * 2);
        old.swap(shard.buckets);
        bytes_ += old.size() * sizeof(Bucket);
        const std::size_t mask = shard.buckets.size() - 1;
        for (const Bucket& from : old)
            for (int i = 0; i < kPerBucket && from.keys[i] != 0; ++i)
                // Puts a key known to be absent in the first free slot of its probe.
                for (std::size_t b = from.keys[i] & mask;; b = (b + 1) & mask) {
                    Bucket& to = shard.buckets[b];
                    int j = 0;
                    while (j < kPerBucket && to.keys[j] != 0) ++j;
                    if (j < kPerBucket) {
                        to.keys[j] = from.keys[i];
                        to.marks[j] = from.marks[i];
                        break;
                    }
                }
    }
    std::array<Shard, kShards> shards_;
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;  // of all shards' buckets
};

}  // namespace tallowby::solver
