// Speed of the headless table: a frame, a new game's start, reading the deal
// sets, and saving and restoring a full table.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "deal/deal_library.h"
#include "driver/sim_session.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "moves/winning_hint.h"
#include "platform/prefs.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"
#include "table/undo_text.h"

namespace {

using namespace tallowby;

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<sim::SimSession> settled_game() {
    auto s = std::make_unique<sim::SimSession>(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    s->run_line("pref int try_again 1");
    s->run_line("pref text try_again_draw_count 3");
    s->run_line("pref text try_again_deal_set 2");
    s->launch();
    s->settle();
    return s;
}

// One frame of the dealt table while 60 animations run (card moves and
// scales, as a turn-over and a flight make them).
void BM_FrameWith60Animations(benchmark::State& state) {
    sim::SimSession s(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    s.launch();
    s.settle();
    Engine& e = *s.engine();
    auto& cards = CardCreator::instance->cards;
    std::size_t frames = 0;
    for (auto _ : state) {
        if (frames % 30 == 0) {
            state.PauseTiming();
            for (int i = 0; i < 60; ++i) {
                Node& n = cards[static_cast<std::size_t>(i % 52)]->node();
                if (i < 52)
                    e.tweens().move_local(n, n.local_position() + Vec3{1, 1, 0}, 10.0);
                else
                    e.tweens().scale_uniform(n, 1.0f, 10.0);
            }
            state.ResumeTiming();
        }
        e.step(kFrame);
        ++frames;
        if (frames % 30 == 29) {
            state.PauseTiming();
            for (Card* c : cards) e.tweens().kill_node(c->node());
            state.ResumeTiming();
        }
    }
    state.counters["playing"] = static_cast<double>(e.tweens().playing());
}
BENCHMARK(BM_FrameWith60Animations)->Unit(benchmark::kMicrosecond);

// From the scene load to the first card of the deal: building the scene,
// choosing and loading the deal, assigning the 52 identities.
void BM_NewGameStart(benchmark::State& state) {
    sim::SimSession s(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    s.launch();
    s.settle();
    Engine& e = *s.engine();
    for (auto _ : state) {
        e.load_scene("GameScene");
        e.step(kFrame);  // the load: build and wake
        e.step(kFrame);  // the scene start: deal chosen, identities, first wait
        e.step(kFrame);  // the first card placed
    }
}
BENCHMARK(BM_NewGameStart)->Unit(benchmark::kMicrosecond);

// Reading four sets of 1000 deals each from the data folder.
void BM_ReadFourDealSets(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "tallowby-bench-decks";
    std::filesystem::create_directories(dir / "decks");
    std::mt19937 rng(1);
    std::vector<int> deck;
    for (int s = 1; s <= 4; ++s)
        for (int r = 1; r <= 13; ++r) deck.push_back(s * 100 + r);
    for (const char* name : {"GCSet1_EASY", "GCSet1_HARD", "GCSet2_EASY", "GCSet2_HARD"}) {
        std::ofstream out(dir / "decks" / (std::string(name) + ".txt"));
        for (int d = 0; d < 1000; ++d) {
            std::shuffle(deck.begin(), deck.end(), rng);
            for (std::size_t i = 0; i < deck.size(); ++i) out << (i ? " " : "") << deck[i];
            out << "\n";
        }
    }
    Assets assets(dir);
    Log log;
    for (auto _ : state) {
        auto library = DealLibrary::load(assets, log);
        benchmark::DoNotOptimize(library);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadFourDealSets)->Unit(benchmark::kMillisecond);

// The main thread's cost of one save of a full table, before the frame's
// commit hands it to the writer.
void BM_SaveGame(benchmark::State& state) {
    auto s = settled_game();
    GameManager& gm = *GameManager::instance;
    for (auto _ : state) {
        gm.save_game();
        state.PauseTiming();
        s->store().drop_frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

// The same with a long undo history kept beside the table: 500 records, one
// in five a draw, the moves each carrying two cards and uncovering one.
void BM_SaveGameWithALongHistory(benchmark::State& state) {
    auto s = settled_game();
    GameManager& gm = *GameManager::instance;
    const auto& cards = CardCreator::instance->cards;
    for (std::size_t i = 0; i < 500; ++i) {
        if (i % 5 == 0) {
            GameManager::undoProporties.push_back(
                std::make_unique<UndoProporties>(nullptr, true, false, false, nullptr, nullptr));
            continue;
        }
        Node& from = gm.play_zone[i % 7]->node();
        auto inner = std::make_unique<UndoProporties>(cards[(i + 3) % 52], false, false, true, &from, nullptr);
        auto r = std::make_unique<UndoProporties>(cards[i % 52], false, true, true, &from, std::move(inner));
        r->carried = {cards[(i + 1) % 52], cards[(i + 2) % 52]};
        GameManager::undoProporties.push_back(std::move(r));
    }
    for (auto _ : state) {
        gm.save_game();
        state.PauseTiming();
        s->store().drop_frame();
        state.ResumeTiming();
    }
    state.counters["history_chars"] = static_cast<double>(
        undo_text::write(GameManager::undoProporties, gm, *CardCreator::instance).size());
}
BENCHMARK(BM_SaveGameWithALongHistory)->Unit(benchmark::kMicrosecond);

// Restoring a full table from its snapshot.
void BM_LoadGame(benchmark::State& state) {
    auto s = settled_game();
    GameManager& gm = *GameManager::instance;
    gm.save_game();
    for (auto _ : state) {
        state.PauseTiming();
        gm.stack.clear();
        gm.temp_stack.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(gm.load_game());
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The hint's question to the solver from a dealt table (a whole game ahead:
// the longest search a hint asks), for each hard draw-three deal of the
// test sets, within the hint's budget.
void BM_HintAsksTheSolverFromADealtTable(benchmark::State& state) {
    sim::SimSession s(sim::SessionOptions{std::nullopt, TALLOWBY_TEST_DATA, true});
    s.run_line("pref int draw_count 3");
    s.run_line("pref int try_again 1");
    s.run_line("pref text try_again_draw_count 3");
    s.run_line("pref text try_again_diff HARD");
    s.run_line("pref text try_again_random_deck " + std::to_string(state.range(0)));
    s.launch();
    s.settle();
    const GameManager& gm = *GameManager::instance;
    int answered = 0;
    for (auto _ : state) {
        const HintAnswer a = winning_hint::ask_solver(gm, 0.12);
        answered += a.kind != HintAnswer::Kind::not_found;
        benchmark::DoNotOptimize(a);
    }
    state.counters["answered"] = benchmark::Counter(answered, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HintAsksTheSolverFromADealtTable)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
