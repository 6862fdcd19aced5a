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

// Runs `work` on the thread pool. Await the returned future as a named local (never inline in
// the co_await expression). A function returning nothing yields Outcome<std::monostate>.
template <class F>
auto runInBackground(F work) {
    using R = std::invoke_result_t<const F &>;
    using T = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    return QtConcurrent::run([work = std::move(work)]() -> Outcome<T> {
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
