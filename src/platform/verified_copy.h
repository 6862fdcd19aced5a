#pragma once

#include "utils/checksum.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// Files too large to hold in memory (videos, their low-resolution copies): hashed, copied and
// compared a piece at a time.
namespace verified_copy {

// Read whole above this size only when the file is a JPEG (whose hash is made of its parts).
constexpr qint64 kWholeInMemory = 32 * 1024 * 1024;

// A regular file (links followed) larger than kWholeInMemory that is not a JPEG.
bool streamed(const QString &path);
// The kind of a sum stored with a copy ("<hex>", or "<hex>-<hex>" for a JPEG's parts): MD5 in what
// earlier versions stored, else XXH64.
SumKind kindOf(QByteArrayView sum);

// Reads a file (links followed) to its end as the disk holds it, not as the page cache remembers
// it, in pieces each given to `take` (whose false stops the read): past the cache, or where the
// file system cannot read so, after its pages are written out and dropped from the cache. `room`
// is scratch space, used again from call to call. False when it cannot be read or `take` stopped.
bool readFromDisk(const QString &path, QByteArray &room, const std::function<bool(QByteArrayView)> &take);
// True when the disk holds exactly `expected` for the file (readFromDisk).
bool readsBackAs(const QString &path, QByteArrayView expected, QByteArray &room);
// The sum of a file's bytes (links followed), read a piece at a time; with `fromDisk`, as the
// disk holds them (readFromDisk). None when it cannot be read.
std::optional<QByteArray> sumOfFile(const QString &path, SumKind kind = SumKind::xxh64, bool fromDisk = false);
// Copies `from` into the new file `to` (never replacing one) a piece at a time, syncs it, then
// reads it back from the disk and compares it with what was read. With `expected`, what was read
// must have that sum too (the file did not change since it was summed). `sum` receives the sum of
// what was copied, of the kind of `expected` (XXH64 without). On a failure nothing is left at `to`
// and `error` says why.
bool copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected = {},
              QByteArray *sum = nullptr);

}  // namespace verified_copy
