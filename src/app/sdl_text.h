#pragma once
// The font, opened once at each pixel size it is asked for (SDL_ttf).

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>

#include "art/raster.h"

namespace tallowby {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontSet {
public:
    // Opens the font file once to check it is there and is a font; null and
    // a reason when it is not. TTF_Init must have been called.
    static std::unique_ptr<FontSet> open(const std::string& path, std::string& error);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    TTF_Font* at(int pixel_size);
    // The text in white with its coverage in alpha; null on failure. Lines
    // break at '\n' and are centred.
    SDL_Surface* render(const std::string& text, int pixel_size, SDL_Color colour);
    // The coverage of the text as a mask, for the pictures.
    art::Mask mask(const std::string& text, int pixel_size);

private:
    explicit FontSet(std::string path) : path_(std::move(path)) {}
    std::string path_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace tallowby
