#pragma once
// The table as the driver's dump shows it: score, counters, labels, the piles
// (CARD objects), the zones' front values, undo, the panels shown, and every
// stored preference. The driver adds what only it knows (frame, clock, the
// recorded sounds, adverts, ...); the browser's test hook shows this part.

#include <nlohmann/json.hpp>

namespace tallowby {
class Engine;
class PreferenceStore;
}  // namespace tallowby

namespace tallowby::driver {

// Adds the table's keys to `d`; without an engine or a scene, only "prefs".
void dump_table(const Engine* engine, const PreferenceStore* store, nlohmann::json& d);

}  // namespace tallowby::driver
