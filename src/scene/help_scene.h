#pragma once
// The parts of "GameScene" that help the player and hold their own choices:
// the redo control beside undo, and the panels these open. The table's build
// (game_scene.cpp) calls build_help_controls once the control bar is built.

namespace tallowby {

class GameManager;
class Node;
class TableArranger;

// The redo control, over the undo control; hidden until an undo leaves
// something to redo.
void build_help_controls(Node& root, GameManager& gm);
// Over the statistics panel: the further choices (opened from the settings
// panel), then the confirmation that lies over everything. Also puts the
// reset control on the statistics panel, which must be built already.
void build_help_panels(Node& root);
// Notes the panels build_help_panels made with the arranger, with their
// landscape forms.
void note_help_panels(TableArranger& arranger);

}  // namespace tallowby
