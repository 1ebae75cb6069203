#pragma once
// The parts of "GameScene" beside the table and its menus: the daily
// challenge's date, the win panel and the statistics panel with the buttons
// that open it. The table's build (game_scene.cpp) calls each where it
// belongs in draw order.

namespace tallowby {

class Node;

// Under the score, moves and time: the date while a daily game is played.
void build_daily_date(Node& root);
// Over the fireworks and under the menus.
void build_win_panel(Node& root);
// Over everything else; also puts its button on the settings and pause
// panels, which must be built already.
void build_statistics_panel(Node& root);

}  // namespace tallowby
