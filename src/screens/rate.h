#pragma once
// The rate prompt: yes opens the store page and adds coins; later; never.

#include "platform/node.h"
#include "platform/shared_instance.h"
#include "platform/tween.h"

namespace tallowby {

class Rate : public Component, public SharedInstance<Rate> {
public:
    Node* rate_panel = nullptr;  // scene data

    void awake() override;

    void open_rate();
    void close_rate();
    // The prompt is on the table: from its opening to the answer that closes it.
    bool is_open() const { return open_; }
    void rate_yes();
    void rate_later();
    void rate_never();

    // The store page of this app: https://HOST/store/apps/details?id=PACKAGE,
    // both settings of the build.
    static std::string store_page();

private:
    bool open_ = false;
};

}  // namespace tallowby
