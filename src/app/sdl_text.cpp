/*
 * Text becomes pixels by way of a font cache: a request finds or opens the font for its size,
 * renders a blended surface and brings it to ARGB8888, and a mask keeps only that surface's alpha.
 * The set owns its fonts; a rendered surface is the caller's to free.
 */
#include "app/sdl_text.h"

#include <algorithm>

namespace tallowby {

std::unique_ptr<FontSet> FontSet::open(const std::string& path, std::string& error) {
    std::unique_ptr<FontSet> set(new FontSet(path));
    if (!set->at(32)) {
        error = "cannot open the font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    return set;
}

FontSet::~FontSet() {
    // Must happen before TTF_Quit; run_window's inner scope ends first.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* FontSet::at(int pixel_size) {
    // The clamped size is the key, so 0 and 2 share one font.
    pixel_size = std::clamp(pixel_size, 2, 1024);
    if (auto it = fonts_.find(pixel_size); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path_.c_str(), pixel_size);
    // A failure is not cached, so the next request tries again.
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    fonts_[pixel_size] = font;
    return font;
}

SDL_Surface* FontSet::render(const std::string& text, int pixel_size, SDL_Color colour) {
    TTF_Font* font = at(pixel_size);
    if (!font || text.empty()) return nullptr;
    // Wrap width 0 breaks lines at newlines only.
    SDL_Surface* s = text.find('\n') == std::string::npos
                         ? TTF_RenderUTF8_Blended(font, text.c_str(), colour)
                         : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), colour, 0);
    if (!s) return nullptr;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    return s;
}

art::Mask FontSet::mask(const std::string& text, int pixel_size) {
    art::Mask m;
    SDL_Surface* s = render(text, pixel_size, {255, 255, 255, 255});
    if (!s) return m;
    m.width = s->w;
    m.height = s->h;
    m.alpha.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Pitch counts bytes and may include padding, so rows are stepped as bytes.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) m.alpha[static_cast<std::size_t>(y * s->w + x)] = static_cast<Uint8>(row[x] >> 24);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

}  // namespace tallowby
