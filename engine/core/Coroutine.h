#pragma once

// The coroutine library under one name, `coro`: the standard one, or the
// experimental one where the standard library has only that (the browser's).
#if __has_include(<coroutine>)
#include <coroutine>
namespace gyrix::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace gyrix::coro
#else
#include <experimental/coroutine>
namespace gyrix::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace gyrix::coro
#endif
