#pragma once

#include <QObject>
#include <utility>

// Emits `changed` whenever the holder's state record is replaced. Observing an entry means
// connecting to this signal; obtaining a controller without observing means just calling it.
class StateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// Owns one immutable state record and replaces it whole on every change.
template <class State>
class StateHolder : public StateNotifier {
public:
    explicit StateHolder(State initial = {}) : state_(std::move(initial)) {}
    const State &state() const { return state_; }

protected:
    void setState(State next) {
        state_ = std::move(next);
        Q_EMIT changed();
    }

private:
    State state_;
};
