#pragma once
// Runs f(0) .. f(count-1) on a number of threads, handing out indices one at
// a time so that slow items do not hold up a whole share.

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace tallowby::dealgen {

// More threads than this gain nothing on any machine we run on, and each
// one costs its stack.
inline constexpr int kMaxThreads = 256;

inline int default_threads() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

template <class F>
void parallel_for(int count, int threads, F&& f) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) f(i);
    };
    std::vector<std::thread> pool;
    // A system that refuses another thread leaves the work to those made.
    try {
        for (int t = 1; t < std::clamp(threads, 1, kMaxThreads); ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (auto& thread : pool) thread.join();
}

}  // namespace tallowby::dealgen
