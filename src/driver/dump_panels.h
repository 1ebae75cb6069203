#pragma once
// The dump's parts for the win and statistics panels and the daily date.

#include <nlohmann/json.hpp>

namespace tallowby {
class Node;
class PreferenceStore;
}  // namespace tallowby

namespace tallowby::driver {

// Adds `win_panel`, `stats_panel`, `choices_panel` and `confirm_panel` to
// the dump's `shown`, and to its `labels` the daily challenge's date (null
// while none is shown) and the win panel's time, records and notes.
void add_panels(nlohmann::json& dump, Node* scene_root);
// The statistics panel's figures: the totals, then `draw1` and `draw3`
// with the same fields.
nlohmann::json statistics_json(const PreferenceStore& prefs);
// The player's further choices: `easy_only`, `four_colour`, `safe_home`, `left_handed`, `animation_speed`.
nlohmann::json choices_json(const PreferenceStore& prefs);
// The daily calendar of the month of `year`-`month` on day `today`:
// `month` ("YYYY-MM"), `days` (each `day`, `won`, `playable`), `streak`,
// `best_streak`, and `shown`.
nlohmann::json calendar_json(const PreferenceStore& prefs, int year, int month, int today, Node* scene_root);

}  // namespace tallowby::driver
