#include "solver/search_shared.h"

#include <algorithm>

#include "solver/arrange.h"
#include "solver/dead_end.h"

namespace tallowby::solver {

Shared::Shared(const Start& from, const Options& options)
    : generator(options.draw_count, options.prune, from.face_down),
      prune(options.prune),
      start(from),
      root(from.position),
      hash(options.draw_count),
      max_bytes(options.budget.max_bytes) {
    settle(generator, prune, root, root_log);
    // The frozen-card test takes every card under Column::down for face down,
    // which face-up cards still waiting under a misfit are not: they may be
    // carried off by a run headed below them.
    lost_at_once = prune && !MoveGenerator::trivially_won(root) && !generator.waiting_face_up(root) && dead_end(root, options.draw_count);
    if (!lost_at_once) {
        const Probe probe = hash.probe(root);
        visited.insert(probe.key, probe.want, probe.marks);
    }
}

std::size_t Shared::footprint() const {
    std::size_t n = visited.bytes();
    for (const Holder* h : holders) n += h->bytes();
    return n;
}

Shared::Recorded Shared::record(const Position& p, const Probe& probe, MoveKind kind) {
    if (visited.will_grow(probe.key)) {
        // Grow ahead, so that recording never grows twice unchecked.
        const std::size_t need = footprint() + visited.bytes_while_growing(probe.key) - visited.bytes();
        if (need > max_bytes) return Recorded::full;
        peak_bytes = std::max(peak_bytes, need);
        visited.grow(probe.key);
    }
    if (!visited.insert(probe.key, probe.want, probe.marks)) return Recorded::known;
    // Some cards can never leave their columns: nothing to search.
    if (prune && !generator.waiting_face_up(p) && dead_end(p, generator.draw())) return Recorded::known;
    ++states;
    ++new_by_kind[static_cast<std::size_t>(kind)];
    return Recorded::fresh;
}

}  // namespace tallowby::solver
