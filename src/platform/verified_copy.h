#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files too large to hold in memory (videos, their low-resolution copies): hashed, copied and
// compared a piece at a time.
namespace verified_copy {

// Read whole above this size only when the file is a JPEG (whose hash is made of its parts).
constexpr qint64 kWholeInMemory = 32 * 1024 * 1024;

// A regular file (links followed) larger than kWholeInMemory that is not a JPEG.
bool streamed(const QString &path);
// The MD5 (hex) of a file's bytes (links followed), read a piece at a time; with `fromDisk`, as
// the disk holds them (synced and its cached pages dropped first). None when it cannot be read.
std::optional<QByteArray> md5OfFile(const QString &path, bool fromDisk = false);
// Copies `from` into the new file `to` (never replacing one) a piece at a time, syncs it, then
// reads it back from the disk and compares it with what was read. With `expected`, what was read
// must have that MD5 too (the file did not change since it was hashed). `md5` receives the MD5 of
// what was copied. On a failure nothing is left at `to` and `error` says why.
bool copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected = {},
              QByteArray *md5 = nullptr);

}  // namespace verified_copy
