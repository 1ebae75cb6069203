// The module's imports (declared in js_bridge.h): each hands its call to the
// page object that app.js gives the module as `page`.
mergeInto(LibraryManager.library, {
  // A frame's numbers and texts are copied out of the module's memory, so
  // the page may hand them on (to the drawing worker) as they are.
  twjs_frame: function (ops, count, texts, textBytes) {
    const numbers = HEAPF32.slice(ops >> 2, (ops >> 2) + count);
    const decoder = Module.twjsDecoder || (Module.twjsDecoder = new TextDecoder());
    const words = textBytes ? decoder.decode(HEAPU8.subarray(texts, texts + textBytes)).split('\0') : [];
    Module.page.frame(numbers, words);
  },
  twjs_image_make: function (w, h, ptr) {
    return Module.page.imageMake(w, h, HEAPU8.subarray(ptr, ptr + w * h * 4));
  },
  twjs_pictures_named: function () {
    return Module.page.pictureNamed ? 1 : 0;
  },
  twjs_picture_named: function (name, lw, lh, ppu, w, h, sides) {
    return Module.page.pictureNamed(UTF8ToString(name), lw, lh, ppu, w, h, sides);
  },
  twjs_image_drop: function (id) {
    Module.page.imageDrop(id);
  },
  twjs_text_width: function (text, px) {
    return Module.page.textWidth(UTF8ToString(text), px);
  },
  twjs_glyph_mask__deps: ['malloc'],
  twjs_glyph_mask: function (text, px, wPtr, hPtr) {
    const mask = Module.page.glyphMask(UTF8ToString(text), px);
    if (!mask) return 0;
    const ptr = _malloc(mask.alpha.length);
    if (!ptr) return 0;
    HEAPU8.set(mask.alpha, ptr);
    HEAP32[wPtr >> 2] = mask.width;
    HEAP32[hPtr >> 2] = mask.height;
    return ptr;
  },
  twjs_clip: function (name, ptr, count, rate) {
    Module.page.sound.clip(UTF8ToString(name), HEAP16.slice(ptr >> 1, (ptr >> 1) + count), rate);
  },
  twjs_play: function (name) {
    Module.page.sound.play(UTF8ToString(name));
  },
  twjs_sound_unlocked: function () {
    return Module.page.sound.unlocked ? 1 : 0;
  },
  twjs_store_put_int: function (key, value) {
    Module.page.store.put(UTF8ToString(key), 'i', value);
  },
  twjs_store_put_float: function (key, value) {
    Module.page.store.put(UTF8ToString(key), 'f', value);
  },
  twjs_store_put_text: function (key, value) {
    Module.page.store.put(UTF8ToString(key), 't', UTF8ToString(value));
  },
  twjs_store_keeping: function () {
    return Module.page.store.keeping ? 1 : 0;
  },
  twjs_store_commit: function () {
    Module.page.store.commit();
  },
  twjs_open_url: function (url) {
    Module.page.openUrl(UTF8ToString(url));
  },
  twjs_log: function (line) {
    Module.page.log(UTF8ToString(line));
  },
  twjs_say: function (words) {
    Module.page.say(UTF8ToString(words));
  },
  twjs_files_changed: function () {
    Module.page.filesChanged();
  },
});
