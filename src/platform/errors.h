#pragma once

#include "utils/tr.h"

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

// A failure the program raises with a message of its own. Its text form is "Bad state: <message>".
class StateError : public std::runtime_error {
public:
    explicit StateError(const QString &message)
        : std::runtime_error(trc("Errors", "Bad state: %1").arg(message).toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The text form of a failure: a StateError reads "Bad state: <message>", anything else its what().
inline QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

inline QString errorText(const std::exception_ptr &p) {
    try {
        std::rethrow_exception(p);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return trc("Errors", "Unknown error");
    }
}

// Raised for an operating-system or Qt failure, with the platform's description of it.
class IoError : public std::runtime_error {
public:
    explicit IoError(const QString &text) : std::runtime_error(text.toStdString()) {}
};
