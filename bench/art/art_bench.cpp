// Speed of our own pictures at a phone's device pixels (390 × 844 units at
// 3 pixels a unit, the browser benchmark's phone): the felt under every
// frame, drawn as the browser's worker draws it (bytes, a band at a time)
// and as the window does (a float picture made bytes), and the pictures of
// a table's first frame. The browser runs the same code as WebAssembly.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "art/art.h"

namespace {

using namespace tallowby;

constexpr Vec2 kTable{390, 844};
constexpr float kPixelsPerUnit = 3;
constexpr int kBandPixels = 1 << 18;  // the worker's band: at most this many pixels

// Glyphs as blocks of ink, so the pictures' texts cost what stamping costs.
const art::GlyphSource kBlocks = [](const std::string&, int px) {
    return art::Mask{px, px, std::vector<std::uint8_t>(static_cast<std::size_t>(px * px), 200)};
};

void BM_FeltAsBytesInBands(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        int h = 1, w = 1;
        for (int y = 0; y < h;) {
            const art::SpriteBytes band = art::draw_sprite_bytes("table/felt", kTable, kPixelsPerUnit, kBlocks, y, kBandPixels / w);
            w = band.width;
            h = band.height;
            bytes += band.rgba.size();
            benchmark::DoNotOptimize(band.rgba.data());
            y += band.rows;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FeltAsBytesInBands)->Unit(benchmark::kMillisecond);

void BM_FeltAsFloatPictureMadeBytes(benchmark::State& state) {
    for (auto _ : state) {
        const art::Sprite s = art::draw_sprite("table/felt", kTable, kPixelsPerUnit, kBlocks);
        benchmark::DoNotOptimize(s.image.to_rgba8());
    }
}
BENCHMARK(BM_FeltAsFloatPictureMadeBytes)->Unit(benchmark::kMillisecond);

// The pictures a new game's first frame draws besides the felt, at the size
// the table lays them out (cards 51.7 × 71.3 units, round buttons 50.3).
void BM_FirstFramePictures(benchmark::State& state) {
    const std::vector<std::string> cards = {"zone/base/collector", "zone/base/play", "card/back/0", "card/mini/1",
                                            "card/mini/2", "card/mini/3", "card/mini/4"};
    const std::vector<std::string> buttons = {"ui/settings", "ui/hint", "ui/magic", "ui/shuffle", "ui/undo", "ui/pause"};
    for (auto _ : state) {
        for (const std::string& name : cards)
            benchmark::DoNotOptimize(art::draw_sprite_bytes(name, {51.7f, 71.3f}, kPixelsPerUnit, kBlocks, 0, 1 << 20).rgba.data());
        for (const std::string& name : buttons)
            benchmark::DoNotOptimize(art::draw_sprite_bytes(name, {50.3f, 50.3f}, kPixelsPerUnit, kBlocks, 0, 1 << 20).rgba.data());
    }
}
BENCHMARK(BM_FirstFramePictures)->Unit(benchmark::kMillisecond);

// Every picture of the game at a card's size: the whole deck's faces in
// both styles, the backs, the buttons.
void BM_EveryPictureAtCardSize(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : art::known_sprite_names())
            if (name != "table/felt")
                benchmark::DoNotOptimize(art::draw_sprite_bytes(name, {51.7f, 71.3f}, kPixelsPerUnit, kBlocks, 0, 1 << 20).rgba.data());
}
BENCHMARK(BM_EveryPictureAtCardSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
