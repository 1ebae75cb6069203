#pragma once
// A question the player answers before something that cannot be taken back
// is done: its yes runs the action it was opened with, its no only closes.

#include <functional>
#include <string>

#include "platform/shared_instance.h"
#include "screens/sheet_panel.h"

namespace tallowby {

class ConfirmPanel : public SheetPanel, public SharedInstance<ConfirmPanel> {
public:
    TextLabel* question = nullptr;  // scene data

    void awake() override;
    // Opens with `words` as the question; `yes` runs when the player confirms.
    void ask(const std::string& words, std::function<void()> yes);
    void confirm();
    void cancel();

private:
    std::function<void()> yes_;
};

}  // namespace tallowby
