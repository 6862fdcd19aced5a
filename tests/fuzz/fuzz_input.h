#pragma once

// What every fuzz target shares: the libFuzzer entry point, and the input as text or bytes.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString text(const uint8_t *data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// Stops the run the way a sanitizer report does, when a target finds a property broken.
[[noreturn]] inline void broken() { __builtin_trap(); }

}  // namespace fuzz
