#pragma once

#include "utils/xxhash64.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

class QCryptographicHash;

// Sums that tell bytes seen before from others (a copy gone wrong, a photo met again), not from
// crafted data: XXH64, or what earlier versions stored, MD4 in undo data and MD5 in the import
// index and the records of copies (32 hex digits where XXH64 gives 16).
enum class SumKind { xxh64, md4, md5 };

// The sum (lower-case hex) of bytes given a piece at a time.
class Checksum {
public:
    explicit Checksum(SumKind kind);
    ~Checksum();
    Checksum(const Checksum &) = delete;
    Checksum &operator=(const Checksum &) = delete;

    void add(QByteArrayView bytes);
    QByteArray hex() const;

private:
    XxHash64 xxh64_;
    std::unique_ptr<QCryptographicHash> earlier_;
};

QByteArray checksumOf(SumKind kind, QByteArrayView first, QByteArrayView second = {});
