#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// XXH64 (seed 0), fed a piece at a time: a fast check that bytes are the ones seen before, at
// several gigabytes a second. Not a guard against crafted data.
class XxHash64 {
public:
    void add(QByteArrayView bytes);
    std::uint64_t result() const;
    // The result as 16 lower-case hex digits.
    QByteArray hex() const;

    static QByteArray hexOf(QByteArrayView bytes) {
        XxHash64 hash;
        hash.add(bytes);
        return hash.hex();
    }

private:
    std::uint64_t v_[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                           0 - 0x9E3779B185EBCA87ull};
    std::uint64_t total_ = 0;
    unsigned char buffer_[32] = {};
    int buffered_ = 0;
};
