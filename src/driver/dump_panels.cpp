#include "driver/dump_panels.h"

#include "persistence/statistics.h"
#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby::driver {

namespace {

using nlohmann::json;

json figures_json(const stats::Figures& f) {
    json fewest = nullptr;
    if (f.fewest_moves) fewest = *f.fewest_moves;
    return {{"played", f.played},         {"won", f.won},       {"lost", f.lost},
            {"win_rate", f.win_rate},     {"best_score", f.best_score},
            {"fewest_moves", fewest},     {"play_seconds", f.play_seconds},
            {"streak", f.streak},         {"best_streak", f.best_streak}};
}

}  // namespace

void add_panels(json& dump, Node* scene_root) {
    const auto shown = [&](const char* path) {
        const Node* n = scene_root ? scene_root->find(path) : nullptr;
        return n && n->shown();
    };
    dump["shown"]["win_panel"] = shown("win_panel");
    dump["shown"]["stats_panel"] = shown("stats_panel");
    json daily = nullptr;
    if (Node* n = scene_root ? scene_root->find("daily_date") : nullptr; n && n->shown())
        if (const auto* t = n->get_component<TextLabel>()) daily = t->text();
    dump["labels"]["daily"] = daily;
}

json statistics_json(const PreferenceStore& prefs) {
    const stats::Statistics s = stats::read(prefs);
    json out = figures_json(s.all);
    out["draw1"] = figures_json(s.draw1);
    out["draw3"] = figures_json(s.draw3);
    return out;
}

}  // namespace tallowby::driver
