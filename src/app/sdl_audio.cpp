#include "app/sdl_audio.h"

#include <SDL.h>

#if TALLOWBY_HAVE_ALSA
#include <alsa/error.h>
#endif

#include <utility>

#include "art/clips.h"
#include "platform/log.h"

namespace tallowby {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 16;  // one-shots that may sound at once
constexpr std::size_t kMostWaiting = 8;

#if TALLOWBY_HAVE_ALSA
// ALSA prints a paragraph of its own on stderr when there is no sound card;
// the one line the game logs says it all.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
#endif
}  // namespace

bool MixerAudio::open() {
    if (tried_) return open_;
    tried_ = true;
    const auto waiting = std::exchange(waiting_, {});
#if TALLOWBY_HAVE_ALSA
    snd_lib_error_set_handler(&quiet_alsa);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.line(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    subsystem_ = true;
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        log_.line(std::string("audio: no audio device (") + Mix_GetError() + "); the game runs silent");
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    for (const auto& [name, clip] : audio::all_clips(kRate)) {
        const auto wav = audio::to_wav(clip);
        // The mixer converts the file to the device's own format.
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (chunk)
            chunks_[name] = chunk;
        else
            log_.line("audio: cannot load the clip " + name + ": " + Mix_GetError());
    }
    for (const OneShot& shot : waiting) play(shot);
    return true;
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::play(const OneShot& shot) {
    if (shot.muted) return;
    if (!tried_) {
        if (waiting_.size() < kMostWaiting) waiting_.push_back(shot);
        return;
    }
    if (!open_) return;
    auto it = chunks_.find(shot.clip);
    if (it == chunks_.end()) {
        if (!unknown_logged_[shot.clip]) log_.line("audio: no clip named " + shot.clip);
        unknown_logged_[shot.clip] = true;
        return;
    }
    // -1: the first free channel; when all are busy the one-shot is dropped,
    // which for effects this short is not heard as missing.
    if (Mix_PlayChannel(-1, it->second, 0) >= 0) ++played_;
}

}  // namespace tallowby
