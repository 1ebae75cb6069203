#pragma once
// The parts of "GameScene" that help the player and hold their own choices:
// the redo control beside undo, and the panels these open. build_game_scene
// calls build_help_controls once the control bar is built.

namespace tallowby {

class GameManager;
class Node;

// The redo control, over the undo control; hidden until an undo leaves
// something to redo.
void build_help_controls(Node& root, GameManager& gm);

}  // namespace tallowby
