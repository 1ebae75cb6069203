// The game's clips through Web Audio. Browsers let a page make sound only
// after a tap, so the audio starts with the first press on the table; clips
// played before then are not heard, as with a muted phone. The audio runs
// only while a clip plays: between clips (and with the game's sound off,
// when no clip is asked for) it is suspended, so it costs no processor.

const SUSPEND_AFTER_MS = 250;  // the quiet kept after a clip before the audio sleeps

export class Sound {
  constructor() {
    this.clips = new Map();  // name -> {samples, rate, buffer}
    this.context = null;
    this.played = 0;   // clips asked for after the unlock
    this.started = 0;  // clips that began on a running context
    this.playing = 0;
    this.unlocked = false;
    this.soon = false;  // the audio's making asked for an idle moment
    this.sleep = null;
  }

  clip(name, samples, rate) {
    this.clips.set(name, { samples, rate, buffer: null });
  }

  // The first press lets the page make sound. Making the audio (a context
  // and its device) costs the page's thread a long moment, 75-130 ms on a
  // phone slowed 6×, which in the press would stall the drag it starts: it
  // is made ahead in an idle moment (`makeSoon`, after the first frame), or
  // when a clip is first played if none came. Made before a press it waits
  // suspended, as it sleeps between clips.
  unlock() {
    this.unlocked = true;
  }

  makeSoon() {
    if (this.context || this.soon) return;
    const idle = window.requestIdleCallback ?? ((f) => setTimeout(f, 0));
    this.soon = true;
    idle(() => this.make(), { timeout: 5000 });
  }

  make() {
    if (this.context) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context();
    const started = this.context.state === 'suspended' && this.unlocked ? this.context.resume() : Promise.resolve();
    started.then(() => this.rest(), () => {});
  }

  buffer(clip) {
    if (!clip.buffer) {
      const b = this.context.createBuffer(1, clip.samples.length, clip.rate);
      const data = b.getChannelData(0);
      for (let i = 0; i < data.length; i++) data[i] = clip.samples[i] / 32768;
      clip.buffer = b;
    }
    return clip.buffer;
  }

  play(name) {
    const clip = this.clips.get(name);
    if (!clip || !this.unlocked) return;
    this.make();
    if (!this.context || this.context.state === 'closed') return;
    clearTimeout(this.sleep);
    this.sleep = null;
    const source = this.context.createBufferSource();
    source.buffer = this.buffer(clip);
    source.connect(this.context.destination);
    this.playing++;
    source.onended = () => {
      this.playing--;
      this.rest();
    };
    // A sleeping context is woken first; the clip starts when it runs.
    const ready = this.context.state === 'running' ? Promise.resolve() : this.context.resume();
    ready.then(
      () => {
        source.start();
        this.started++;
      },
      () => this.playing--,
    );
    this.played++;
  }

  // With nothing playing the audio is suspended a moment later.
  rest() {
    if (this.playing > 0 || !this.context || this.sleep) return;
    this.sleep = setTimeout(() => {
      this.sleep = null;
      if (this.playing === 0 && this.context.state === 'running') this.context.suspend();
    }, SUSPEND_AFTER_MS);
  }
}
