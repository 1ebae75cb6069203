#pragma once
// The menu controller: the darkening panel, the settings and pause panels,
// the new-game kinds and try again, the settings choices and the power-up
// buttons.

#include <string>
#include <vector>

#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/shared_instance.h"
#include "platform/sequence.h"
#include "platform/tween.h"

namespace tallowby {

class PopUps : public Component, public SharedInstance<PopUps> {
public:
    Picture* panel = nullptr;          // scene data
    Node* settings_panel = nullptr;    // scene data
    Node* pause_panel = nullptr;       // scene data
    Tween settings_tweener;
    Vec3 old_position{};
    Tween pause_tweener;
    std::string sound_on;              // scene data
    std::string sound_off;             // scene data
    Picture* sound = nullptr;          // scene data
    std::string notif_on;              // scene data
    std::string notif_off;             // scene data
    Picture* notif = nullptr;          // scene data
    Node* back_theme_light = nullptr;  // scene data
    Node* front_theme_light = nullptr; // scene data
    Node* draw_theme_light = nullptr;  // scene data
    std::vector<Node*> back_theme_positions;   // scene data
    std::vector<Node*> front_theme_positions;  // scene data: mini, full
    std::vector<Node*> draw_theme_positions;   // scene data: draw one, draw three

    void awake() override;
    void start() override;

    void panel_on();
    void panel_off();
    void open_settings();
    void close_settings();
    void open_pause();
    void close_pause();

    void new_game();
    void new_solvable_game();
    void new_daily_game();
    void try_again();

    void set_mini();
    void set_not_mini();
    void set_back(std::int32_t i);
    void set_draw_count(std::int32_t i);
    void set_sound();
    void set_notif();
    void set_settings();

    void magic_video();
    void shuffle_video();

    // The settings or the pause panel is open over the table (from the press
    // that opens it to the press that closes it).
    bool covers_table() const { return settings_open_ || pause_open_; }

private:
    bool settings_open_ = false;
    bool pause_open_ = false;
    Sequence scene_load();
    void offer_rate();
};

}  // namespace tallowby
