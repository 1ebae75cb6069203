#pragma once
// The words under the control bar's icons: a wand and crossed arrows mean
// little on their own.

namespace tallowby {

class Node;

// The label each control of the bar gets, by the control's node name.
const char* control_label(const char* control);

// Puts a label under every button of the bar (children of `controls`), as a
// child of the button, so it dims with the button when it cannot be used.
void label_control_bar(Node& controls);

}  // namespace tallowby
