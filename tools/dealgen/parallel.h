#pragma once
// Runs f(0) .. f(count-1) on a number of threads, handing out indices one at
// a time so that slow items do not hold up a whole share.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tallowby::dealgen {

inline int default_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

template <class F>
void parallel_for(int count, int threads, F&& f) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) f(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
    work();
    for (auto& thread : pool) thread.join();
}

}  // namespace tallowby::dealgen
