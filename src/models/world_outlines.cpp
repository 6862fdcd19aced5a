/*
 * Decodes packed country outlines into arcs and the countries built from them, and joins arcs into
 * rings of points. A Reader walks the bytes once, in order: the head, scale and offset, the arcs,
 * then the countries, which refer to arcs by index. A failed read yields zero and makes the later
 * ones fail too, so decode needs no check after each number and drops the whole result at the end.
 */
#include "models/world_outlines.h"

#include <QtEndian>
#include <cstring>

namespace {

// Reads the packaged form's numbers; any read past the end marks the reader failed.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit Reader(const QByteArray &bytes) : data_(bytes) {}
    bool failed() const { return failed_; }
    template <class T>
    T fixed() {
        if (at_ + qsizetype(sizeof(T)) > data_.size()) return fail<T>();
        T v;
        std::memcpy(&v, data_.constData() + at_, sizeof(T));
        at_ += sizeof(T);
        return qFromLittleEndian(v);
    }
    // Seven bits a byte, lowest first, a set high bit meaning that more follow; the lowest bit of
    // the result is the sign. Bytes 0x96 0x01 give 22 + 128 = 150, which is 75, while 151 would be
    // -76.
    qint64 zigzag() {
        quint64 n = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= data_.size()) return fail<qint64>();
            const auto b = quint8(data_[at_++]);
            n |= quint64(b & 0x7F) << shift;
            if (b < 0x80) return qint64(n >> 1) ^ -qint64(n & 1);
        }
        return fail<qint64>();
    }
    // A count no larger than what is left could hold.
    quint32 count() {
        const quint32 n = fixed<quint32>();
        // Each counted item takes at least one byte, so a larger count cannot be true and is
        // refused before it sizes any memory.
        if (n > quint32(data_.size() - at_)) return fail<quint32>();
        return n;
    }

private:
    template <class T>
    T fail() {
        failed_ = true;
        at_ = data_.size();
        return T{};
    }
    const QByteArray &data_;
    qsizetype at_ = 0;
    bool failed_ = false;
};

}  // namespace

WorldOutlines WorldOutlines::decode(const QByteArray &bytes) {
    WorldOutlines out;
    if (!bytes.startsWith("BMWO")) return out;
    Reader r(bytes);
    r.fixed<quint32>();  // the magic
    if (r.fixed<quint8>() != 1) return {};
    const double sx = r.fixed<double>(), sy = r.fixed<double>(), tx = r.fixed<double>(), ty = r.fixed<double>();
    const quint32 arcCount = r.count();
    out.arcs.reserve(arcCount);
    for (quint32 a = 0; a < arcCount && !r.failed(); ++a) {
        Arc arc;
        arc.border = r.fixed<quint8>() == 2;
        const quint32 n = r.count();
        arc.points.reserve(n);
        // Points are stored as steps from the one before, starting over from 0 in each arc: with
        // scale 0.01 and offset -180, x steps of 100 and 5 give -179 and -178.95.
        qint64 x = 0, y = 0;
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (quint32 i = 0; i < n && !r.failed(); ++i) {
            x += r.zigzag();
            y += r.zigzag();
            const QPointF p(double(x) * sx + tx, double(y) * sy + ty);
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
            arc.points.push_back(p);
        }
        arc.bounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
        out.arcs.push_back(std::move(arc));
    }
    const quint32 countryCount = r.count();
    for (quint32 c = 0; c < countryCount && !r.failed(); ++c) {
        Country country;
        const quint32 rings = r.count();
        for (quint32 k = 0; k < rings && !r.failed(); ++k) {
            std::vector<int> ring(r.count());
            for (int &a : ring) {
                a = int(r.zigzag());
                const int index = a >= 0 ? a : ~a;
                // One index past the arcs discards everything; ring() relies on this, as it does
                // not check the indices it is given.
                if (index >= int(out.arcs.size())) return {};
                country.bounds = country.bounds.isNull() ? out.arcs[size_t(index)].bounds
                                                         : country.bounds.united(out.arcs[size_t(index)].bounds);
            }
            country.rings.push_back(std::move(ring));
        }
        out.countries.push_back(std::move(country));
    }
    if (r.failed()) return {};
    return out;
}

// With arc 0 as A B C and arc 1 as D E C, the indices 0 and ~1 give A B C E D. An empty arc adds
// nothing.
std::vector<QPointF> WorldOutlines::ring(const std::vector<int> &arcIndices) const {
    std::vector<QPointF> out;
    for (int a : arcIndices) {
        const auto &points = arcs[size_t(a >= 0 ? a : ~a)].points;
        // Arcs meet at their ends: each after the first starts where the one before ended.
        const size_t skip = out.empty() ? 0 : 1;
        if (a >= 0)
            out.insert(out.end(), points.begin() + qsizetype(std::min(skip, points.size())), points.end());
        else
            out.insert(out.end(), points.rbegin() + qsizetype(std::min(skip, points.size())), points.rend());
    }
    return out;
}
