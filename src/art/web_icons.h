#pragma once
// The icons the browser site ships, named as its manifest names them, and
// the small one of the page's tab (also kept as favicon.ico, where browsers
// ask for it).

namespace tallowby {

struct WebIcon {
    const char* file;
    int pixels;
    bool maskable;
};

inline constexpr WebIcon kWebIcons[] = {
    {"icon-32.png", 32, false},
    {"icon-192.png", 192, false},
    {"icon-512.png", 512, false},
    {"icon-maskable-512.png", 512, true},
};

}  // namespace tallowby
