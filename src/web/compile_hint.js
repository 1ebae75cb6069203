//# allFunctionsCalledOnLoad
// Put ahead of the module's script: the magic comment above asks V8 to
// compile every function of the file while it streams in, off the page's
// thread, rather than each on the page's thread at its first call (the
// start calls most of them).
