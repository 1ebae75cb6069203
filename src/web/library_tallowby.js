// The module's imports (declared in js_bridge.h): each hands its call to the
// page object that app.js gives the module as `page`.
mergeInto(LibraryManager.library, {
  twjs_begin_frame: function (x, y, w, h, r, g, b, fill) {
    Module.page.beginFrame(x, y, w, h, r, g, b, fill);
  },
  twjs_damage: function (rects, count) {
    Module.page.damage(HEAPF32.subarray(rects >> 2, (rects >> 2) + count * 4));
  },
  twjs_end_frame: function () {
    Module.page.endFrame();
  },
  twjs_fill_rect: function (x, y, w, h, r, g, b, a) {
    Module.page.fillRect(x, y, w, h, r, g, b, a);
  },
  twjs_image_make: function (w, h, ptr) {
    return Module.page.imageMake(w, h, HEAPU8.subarray(ptr, ptr + w * h * 4));
  },
  twjs_image_drop: function (id) {
    Module.page.imageDrop(id);
  },
  twjs_image_draw: function (id, cx, cy, w, h, degrees, flip, r, g, b, a) {
    Module.page.imageDraw(id, cx, cy, w, h, degrees, flip, r, g, b, a);
  },
  twjs_text_width: function (text, px) {
    return Module.page.textWidth(UTF8ToString(text), px);
  },
  twjs_text_draw: function (text, px, cx, cy, squeeze, degrees, flip, r, g, b, a) {
    Module.page.textDraw(UTF8ToString(text), px, cx, cy, squeeze, degrees, flip, r, g, b, a);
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
  twjs_spark: function (cx, cy, size, r, g, b, a) {
    Module.page.spark(cx, cy, size, r, g, b, a);
  },
  twjs_clip: function (name, ptr, count, rate) {
    Module.page.sound.clip(UTF8ToString(name), HEAP16.slice(ptr >> 1, (ptr >> 1) + count), rate);
  },
  twjs_play: function (name) {
    Module.page.sound.play(UTF8ToString(name));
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
  twjs_files_changed: function () {
    Module.page.filesChanged();
  },
});
