#pragma once
// The desktop's keys for the table's controls. A key does what a tap on its
// control would, and only when a tap could reach it: the control is shown
// and nothing (a panel, an advert) lies over it, and no finger or button is
// pressing on the table.

namespace tallowby {

class Engine;

enum class Key {
    undo,    // Ctrl+Z, Backspace
    redo,    // Ctrl+Y, Ctrl+Shift+Z
    draw,    // Space: the stock
    hint,    // H
    back,    // Escape: out of the panel on top, else the pause panel
    finish,  // Enter: the automatic finish, while it is offered
};

// True when a control was pressed.
bool press_key(Engine& engine, Key key);

}  // namespace tallowby
