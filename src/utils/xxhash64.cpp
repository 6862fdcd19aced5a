/*
 * Computes a 64-bit hash incrementally. `add` folds full 32-byte stripes into four lanes and keeps
 * a remainder of at most 31 bytes; `result` mixes lanes, length and remainder without changing the
 * object, so more bytes may follow. How the input is cut into pieces does not alter the value.
 */
#include "utils/xxhash64.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// Little-endian reads, whatever the machine.
template <class T>
T readLittle(const unsigned char *p) {
    T v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        // Goes from the last byte down, so `p[0]` ends up lowest: 01 02 00 00 gives 0x0201.
        for (int i = int(sizeof v) - 1; i >= 0; --i) v = T(v << 8) | p[i];
    }
    return v;
}
std::uint64_t read64(const unsigned char *p) { return readLittle<std::uint64_t>(p); }
std::uint64_t read32(const unsigned char *p) { return readLittle<std::uint32_t>(p); }

std::uint64_t round(std::uint64_t acc, std::uint64_t input) { return std::rotl(acc + input * kPrime2, 31) * kPrime1; }
std::uint64_t merge(std::uint64_t acc, std::uint64_t v) { return (acc ^ round(0, v)) * kPrime1 + kPrime4; }

void stripe(std::uint64_t (&v)[4], const unsigned char *p) {
    for (int lane = 0; lane < 4; ++lane) v[lane] = round(v[lane], read64(p + 8 * lane));
}

}  // namespace

void XxHash64::add(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t left = std::size_t(bytes.size());
    total_ += left;
    // With 20 bytes buffered and 50 arriving, 12 complete the stripe, 32 form another and 6 stay
    // buffered.
    if (buffered_ > 0) {
        const std::size_t take = std::min<std::size_t>(left, std::size_t(32 - buffered_));
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += int(take);
        p += take;
        left -= take;
        if (buffered_ < 32) return;
        stripe(v_, buffer_);
        buffered_ = 0;
    }
    for (; left >= 32; p += 32, left -= 32) stripe(v_, p);
    std::memcpy(buffer_, p, left);
    buffered_ = int(left);
}

std::uint64_t XxHash64::result() const {
    std::uint64_t h;
    // `total_` decides, not `buffered_`: after exactly 32 bytes the buffer is empty although the
    // lanes hold data.
    if (total_ >= 32) {
        h = std::rotl(v_[0], 1) + std::rotl(v_[1], 7) + std::rotl(v_[2], 12) + std::rotl(v_[3], 18);
        for (const std::uint64_t v : v_) h = merge(h, v);
    } else {
        h = kPrime5;  // the seed, 0, plus the fifth prime
    }
    h += total_;
    const unsigned char *p = buffer_;
    int left = buffered_;
    // A remainder of 15 bytes takes one 8-byte step, one 4-byte step and three single bytes.
    for (; left >= 8; p += 8, left -= 8) h = std::rotl(h ^ round(0, read64(p)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        h = std::rotl(h ^ (read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) h = std::rotl(h ^ (*p * kPrime5), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

// `number` drops leading zeros; the padding keeps the width at 16.
QByteArray XxHash64::hex() const { return QByteArray::number(qulonglong(result()), 16).rightJustified(16, '0'); }
