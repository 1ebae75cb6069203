#pragma once
// The game's sound effects, synthesised at start-up: mono 16-bit samples.
//
//   playcard     a short soft click with a low thump under it (a card laid down)
//   draw         a quick swish of paper
//   error        a low double buzz
//   shuffle      a riffle of many small clicks
//   fiyu         a rising whistle (a firework going up)
//   fireCracker  a burst of noise that dies away with a crackle

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tallowby::audio {

struct Clip {
    int rate = 44100;
    std::vector<std::int16_t> samples;
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

Clip card_clip(int rate);
Clip draw_clip(int rate);
Clip error_clip(int rate);
Clip shuffle_clip(int rate);
Clip whistle_clip(int rate);
Clip bang_clip(int rate);

// Every clip by the name the game plays it under.
std::map<std::string, Clip> all_clips(int rate);

// The same clips one at a time, for a front end that makes each only when
// it is first wanted: the name and the function that synthesises it.
struct ClipMaker {
    const char* name;
    Clip (*make)(int rate);
};
const std::vector<ClipMaker>& clip_makers();

// A RIFF WAVE file of the clip, for loaders that read files.
std::vector<std::uint8_t> to_wav(const Clip& clip);

}  // namespace tallowby::audio
