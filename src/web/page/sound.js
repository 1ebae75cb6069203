// The game's clips through Web Audio. Browsers let a page make sound only
// after a tap, so the audio starts with the first press on the table; clips
// played before then are not heard, as with a muted phone.

export class Sound {
  constructor() {
    this.clips = new Map();  // name -> {samples, rate, buffer}
    this.context = null;
    this.played = 0;
  }

  clip(name, samples, rate) {
    this.clips.set(name, { samples, rate, buffer: null });
  }

  unlock() {
    if (this.context) {
      if (this.context.state === 'suspended') this.context.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context();
    if (this.context.state === 'suspended') this.context.resume();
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
    if (!clip || !this.context || this.context.state !== 'running') return;
    const source = this.context.createBufferSource();
    source.buffer = this.buffer(clip);
    source.connect(this.context.destination);
    source.start();
    this.played++;
  }
}
