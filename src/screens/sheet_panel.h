#pragma once
// A panel that lies over the menus on a backdrop of its own, its sheet
// scaling in when opened and out when closed. Opening and closing are
// ignored while either animation runs, and when the panel already is where
// they would take it.

#include "platform/graphic.h"
#include "platform/node.h"
#include "platform/tween.h"

namespace tallowby {

class SheetPanel : public Component {
public:
    Node* panel = nullptr;        // scene data: hidden while closed
    Picture* backdrop = nullptr;  // scene data: covers everything under the panel
    Node* sheet = nullptr;        // scene data
    Tween tweener;

    void open();
    void close();
    // Shown and not closing.
    bool is_open() const;

protected:
    // Fills the sheet in just before it opens.
    virtual void refresh() {}
};

}  // namespace tallowby
