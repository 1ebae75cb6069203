// Compiles the module's code away from the page's thread: a streamed
// compile hands every piece of the code that arrives to the thread that
// asked for it (tens of milliseconds of the page's thread on a slow phone's
// first visit), so it is asked for here and the compiled module, which is
// shared rather than copied, posted back. A browser that cannot stream
// compiles the bytes whole.
onmessage = async ({ data: url }) => {
  try {
    const get = () => fetch(url, { credentials: 'same-origin' });
    const bytes = async () => {
      const r = await get();
      if (!r.ok) throw new Error(`${url}: ${r.status}`);
      return WebAssembly.compile(await r.arrayBuffer());
    };
    const module = WebAssembly.compileStreaming ? await WebAssembly.compileStreaming(get()).catch(bytes) : await bytes();
    postMessage({ module });
  } catch (e) {
    postMessage({ error: String(e) });
  }
};
