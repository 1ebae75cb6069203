#pragma once
// The app's icon for a phone's home screen: the ace of hearts' classic
// face standing on the felt, drawn like every other picture. A maskable
// icon keeps the card inside the middle circle that every launcher's mask
// leaves whole; the plain one has round corners of its own.

#include "art/art.h"

namespace tallowby::art {

Image app_icon(int pixels, bool maskable, const GlyphSource& glyphs);

}  // namespace tallowby::art
