#pragma once

#include <QtConcurrent>
#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

// What a function run on a worker thread gave: its value, or what it threw. A QFuture would wrap a
// thrown exception in QUnhandledException; an Outcome carries it unchanged back to the UI thread.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    // The value, or rethrows what the function threw.
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

// The pool for work off the UI thread that may wait (on the disk, on ExifTool). It is not Qt's
// global pool, which Qt itself uses to draw (smooth image scaling): a drawing that waits for a
// pool thread must never wait behind a metadata read.
QThreadPool &backgroundPool();
// Waits until the work of both pools has ended (before the services it uses go).
void waitForBackgroundWork();

// Runs `work` on the background pool. Await the returned future as a named local (never inline in
// the co_await expression). A function returning nothing yields Outcome<std::monostate>.
template <class F>
auto runInBackground(F work) {
    using R = std::invoke_result_t<const F &>;
    using T = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    return QtConcurrent::run(&backgroundPool(), [work = std::move(work)]() -> Outcome<T> {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                return {T{}, nullptr};
            } else {
                return {work(), nullptr};
            }
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    });
}
