#pragma once
// The dump's parts for the win and statistics panels and the daily date.

#include <nlohmann/json.hpp>

namespace tallowby {
class Node;
class PreferenceStore;
}  // namespace tallowby

namespace tallowby::driver {

// Adds `win_panel` and `stats_panel` to the dump's `shown` and the daily
// challenge's date to its `labels` (null while none is shown).
void add_panels(nlohmann::json& dump, Node* scene_root);
// The statistics panel's figures: the totals, then `draw1` and `draw3`
// with the same fields.
nlohmann::json statistics_json(const PreferenceStore& prefs);

}  // namespace tallowby::driver
