#pragma once

#include "utils/errors.h"

#include <QFuture>
#include <QString>
#include <QtConcurrent>
#include <optional>
#include <type_traits>

// The result of work done off the UI thread: its value, or the text of the failure it raised.
template <class T>
struct Outcome {
    std::optional<T> value;
    QString error;
    bool ok() const { return value.has_value(); }
};

template <>
struct Outcome<void> {
    bool succeeded = false;
    QString error;
    bool ok() const { return succeeded; }
};

// Runs `work` on the thread pool; failures come back as text instead of crossing the future.
// Await the returned future as a named local (see README: GCC 12 and co_await temporaries).
template <class F, class R = std::invoke_result_t<F>>
QFuture<Outcome<R>> inBackground(F work) {
    return QtConcurrent::run([work = std::move(work)]() -> Outcome<R> {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                return Outcome<void>{true, {}};
            } else {
                return Outcome<R>{work(), {}};
            }
        } catch (const std::exception &e) {
            return Outcome<R>{{}, errorText(e)};
        } catch (...) {
            return Outcome<R>{{}, QStringLiteral("Unknown error")};
        }
    });
}
