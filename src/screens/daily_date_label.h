#pragma once
// Shows the date of the daily challenge on the table while one is played.

#include <string>

#include "platform/graphic.h"
#include "platform/node.h"

namespace tallowby {

class DailyDateLabel : public Component {
public:
    // scene data: hidden unless a daily game is played, or a stored game's
    // deal could not be dealt again (the deck owner's lost_deal_note)
    TextLabel* label = nullptr;

    // The label's text for a stored date "YYYY-MM-DD", or empty when the
    // text names no date.
    static std::string text_for(const std::string& stored);

    void update(float dt) override;

private:
    bool placed_ = false;
};

}  // namespace tallowby
