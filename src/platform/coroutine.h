#pragma once
// The coroutine types the timed sequences need, from <coroutine> where the
// standard library has it and from <experimental/coroutine> where it does not
// (emscripten's libc++ for the browser build). The compiler handles either.

#if __has_include(<coroutine>)
#include <coroutine>
namespace tallowby::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tallowby::coro
#else
#include <experimental/coroutine>
namespace tallowby::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tallowby::coro
#endif
