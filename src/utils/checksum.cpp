/*
 * Feeds bytes to one of two hashers picked at construction: Qt's for MD4 and MD5, or the XXH64
 * member when the pointer to Qt's is null.
 */
#include "utils/checksum.h"

#include <QCryptographicHash>

Checksum::Checksum(SumKind kind)
    : earlier_(kind == SumKind::xxh64 ? nullptr
                                      : std::make_unique<QCryptographicHash>(
                                            kind == SumKind::md4 ? QCryptographicHash::Md4 : QCryptographicHash::Md5)) {
}

// Defined here because the unique_ptr needs the complete QCryptographicHash to delete it.
Checksum::~Checksum() = default;

void Checksum::add(QByteArrayView bytes) {
    if (earlier_)
        earlier_->addData(bytes);
    else
        xxh64_.add(bytes);
}

QByteArray Checksum::hex() const { return earlier_ ? earlier_->result().toHex() : xxh64_.hex(); }

QByteArray checksumOf(SumKind kind, QByteArrayView first, QByteArrayView second) {
    Checksum sum(kind);
    sum.add(first);
    sum.add(second);
    return sum.hex();
}
