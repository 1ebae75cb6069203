#include "solver/search_shared.h"

#include <algorithm>

namespace tallowby::solver {

namespace {

// Recording a position stores at most one key per waste size it passes.
constexpr std::size_t kMaxKeysPerPosition = kStockSlots + 2;

}  // namespace

Shared::Shared(const Deal& deal, const Options& options)
    : generator(options.draw_count, options.prune),
      dealt(initial_position(deal)),
      root(dealt),
      hash(dealt, options.draw_count),
      max_bytes(options.budget.max_bytes) {
    generator.auto_home(root, root_log);
}

std::size_t Shared::footprint() const {
    std::size_t n = visited.bytes();
    for (const Holder* h : holders) n += h->bytes();
    return n;
}

Shared::Recorded Shared::record(const Position& p, MoveKind kind) {
    if (visited.will_grow(kMaxKeysPerPosition)) {
        // Grow ahead, so that recording never grows twice unchecked.
        const std::size_t need = footprint() + visited.bytes_while_growing() - visited.bytes();
        if (need > max_bytes) return Recorded::full;
        peak_bytes = std::max(peak_bytes, need);
        visited.grow();
    }
    if (!hash.record(visited, p)) return Recorded::known;
    ++states;
    ++new_by_kind[static_cast<std::size_t>(kind)];
    return Recorded::fresh;
}

}  // namespace tallowby::solver
