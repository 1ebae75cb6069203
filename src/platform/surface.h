#pragma once
// The surface a front end draws on: its size in pixels and how many of its
// pixels make one CSS pixel (a dp on a phone), the unit of the rules for
// touch targets and legible text.

namespace tallowby {

struct Surface {
    int width = 0, height = 0;  // pixels
    float pixels_per_css = 1;
    friend bool operator==(const Surface&, const Surface&) = default;
};

}  // namespace tallowby
