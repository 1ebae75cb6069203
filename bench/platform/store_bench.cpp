// What the preference store costs a frame.
//
// The store file lives in the system's temporary folder (TMPDIR), which
// must be on a real disk for the durable figures to mean anything: on tmpfs
// an fsync costs nothing.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tallowby::Log;
using tallowby::PreferenceStore;
using tallowby::SqliteBackend;

constexpr int kWritesPerFrame = 300;

using tallowby::test::TempDir;

std::vector<std::string> frame_keys() {
    std::vector<std::string> keys;
    for (int j = 0; j < kWritesPerFrame; ++j) keys.push_back("stats.pile_" + std::to_string(j));
    return keys;
}

// The main thread's share of a frame that writes 300 values: the writes and
// the hand-over, not the disk, which the writer thread waits on.
void BM_FrameWritesAndCommit(benchmark::State& state) {
    TempDir dir;
    Log log;
    PreferenceStore store(std::make_unique<SqliteBackend>(dir.file(), log));
    const auto keys = frame_keys();
    std::int32_t value = 0;
    for (auto _ : state) {
        for (const auto& key : keys) store.set_int(key, ++value);
        store.commit_frame();
    }
    store.close();
    state.counters["writes_per_frame"] = kWritesPerFrame;
    if (!log.take_lines().empty()) state.SkipWithError("the store logged a failure");
}
BENCHMARK(BM_FrameWritesAndCommit)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// Until it is durable: 300 writes committed as one frame (one transaction,
// synchronous=FULL), against the same 300 writes each committed and made
// durable on its own. The reported time is the batched frame's.
void BM_DurableFrameVsSingleWrites(benchmark::State& state) {
    TempDir dir;
    Log log;
    PreferenceStore store(std::make_unique<SqliteBackend>(dir.file(), log));
    const auto keys = frame_keys();
    std::int32_t value = 0;
    double batched_s = 0;
    double single_s = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& key : keys) store.set_int(key, ++value);
        store.close();  // commit_frame + flush
        const auto batched_end = Clock::now();
        for (const auto& key : keys) {
            store.set_int(key, ++value);
            store.close();
        }
        const auto single_end = Clock::now();

        const double batched = std::chrono::duration<double>(batched_end - start).count();
        batched_s += batched;
        single_s += std::chrono::duration<double>(single_end - batched_end).count();
        state.SetIterationTime(batched);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["batched_frame_us"] = batched_s / frames * 1e6;
    state.counters["single_writes_frame_us"] = single_s / frames * 1e6;
    state.counters["single_over_batched"] = single_s / batched_s;
    if (!log.take_lines().empty()) state.SkipWithError("the store logged a failure");
}
BENCHMARK(BM_DurableFrameVsSingleWrites)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
