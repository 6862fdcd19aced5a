#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

// Files too large to hold in memory (videos, their low-resolution copies): hashed, copied and
// compared a piece at a time.
namespace verified_copy {

// Read whole above this size only when the file is a JPEG (whose hash is made of its parts).
constexpr qint64 kWholeInMemory = 32 * 1024 * 1024;

// A regular file (links followed) larger than kWholeInMemory that is not a JPEG.
bool streamed(const QString &path);
// How bytes are summed: XXH64, or MD5 in the sums that earlier versions stored (32 hex digits
// where XXH64 gives 16). Both tell a copy gone wrong and a photo met again, not crafted files.
enum class Sum { xxh64, md5 };
// The kind of a stored sum ("<hex>", or "<hex>-<hex>" for a JPEG's parts).
Sum kindOf(QByteArrayView sum);
// The sum (hex) of bytes given a piece at a time.
class Summer {
public:
    explicit Summer(Sum kind);
    ~Summer();
    void add(QByteArrayView bytes);
    QByteArray hex() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
QByteArray sumOf(Sum kind, QByteArrayView first, QByteArrayView second = {});

// The sum of a file's bytes (links followed), read a piece at a time; with `fromDisk`, as the
// disk holds them (synced and its cached pages dropped first). None when it cannot be read.
std::optional<QByteArray> sumOfFile(const QString &path, Sum kind = Sum::xxh64, bool fromDisk = false);
// Copies `from` into the new file `to` (never replacing one) a piece at a time, syncs it, then
// reads it back from the disk and compares it with what was read. With `expected`, what was read
// must have that sum too (the file did not change since it was summed). `sum` receives the sum of
// what was copied, of the kind of `expected` (XXH64 without). On a failure nothing is left at `to`
// and `error` says why.
bool copyFile(const QString &from, const QString &to, QString *error, const QByteArray &expected = {},
              QByteArray *sum = nullptr);

}  // namespace verified_copy
