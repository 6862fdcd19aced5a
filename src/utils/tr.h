#pragma once

#include <QCoreApplication>
#include <QString>

// A text a person reads, translated into the language the program runs in: `context` groups the
// texts of one part of the program. lupdate reads these calls as QCoreApplication::translate's
// (-tr-function-alias translate+=trc). `n` fills "%n" and picks the plural form: "%n photo(s)".
// Code of Q_OBJECT classes uses tr() instead; what a machine reads (JSON keys, stored files, tag
// and token names, file names) never goes through either.
inline QString trc(const char *context, const char *text, const char *disambiguation = nullptr, int n = -1) {
    return QCoreApplication::translate(context, text, disambiguation, n);
}
