/*
 * Turns a parsed JSON value into the display text that the metadata map stores for a tag. Scalars
 * are converted directly, while arrays and objects recurse through the same function and are
 * joined into one line, so nesting of any depth ends up as a single string. Floating-point numbers
 * take a separate route that rebuilds the decimal text from its digits and exponent. No state is
 * kept between calls.
 */
#include "services/exiftool/exiftool_internal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace exiftool {

namespace {

// The shortest decimal that reads back to the same double. Plain notation for magnitudes from 1e-6
// up to below 1e21, with ".0" on whole values ("1.0", "100000000000000000000.0"); outside that
// range, scientific notation with a signed exponent and no ".0" ("1e+21", "1.5e-7").
QString doubleText(double value) {
    // NaN and infinities must leave here: their text has no exponent, so the parsing below would
    // throw.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return QString::number(value, 'g', 17);
    // buffer holds "[-]d[.ddd]e<sign><digits>".
    const std::string scientific(buffer, end);
    const size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits += scientific[i];
    // The exponent is padded to at least two digits; stoi accepts the sign and drops the padding,
    // so "-07" gives -7.
    const int exponent = std::stoi(scientific.substr(e + 1));
    const int count = static_cast<int>(digits.size());

    std::string out = negative ? "-" : "";
    if (exponent >= 21 || exponent < -6) {
        out += digits.substr(0, 1);
        if (count > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        // 0.00015 arrives as digits "15" and exponent -4, so three zeros follow the point.
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // All digits lie before the point: 1500 has digits "15" and exponent 3, so two zeros are
        // added, giving "1500.0".
        out += digits + std::string(static_cast<size_t>(exponent + 1 - count), '0') + ".0";
    } else {
        // The point falls inside the digits: 1234.5 has "12345" and exponent 3, so four digits
        // precede it.
        out += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
    return QString::fromStdString(out);
}

}  // namespace

// The result is not JSON: strings appear without quotes or escapes, even inside arrays and
// objects, so it cannot be parsed back reliably.
QString valueText(const Json &value) {
    switch (value.type()) {
        case Json::value_t::string: return QString::fromStdString(value.get_ref<const std::string &>());
        case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::value_t::number_integer: return QString::number(value.get<std::int64_t>());
        // Kept apart from the signed case so values above the signed 64-bit maximum do not turn
        // negative.
        case Json::value_t::number_unsigned: return QString::number(value.get<std::uint64_t>());
        case Json::value_t::number_float: return doubleText(value.get<double>());
        case Json::value_t::array: {
            QStringList items;
            for (const Json &item : value) items.append(valueText(item));
            return u'[' + items.join(QStringLiteral(", ")) + u']';
        }
        case Json::value_t::object: {
            QStringList entries;
            for (auto it = value.begin(); it != value.end(); ++it)
                entries.append(QString::fromStdString(it.key()) + QStringLiteral(": ") + valueText(it.value()));
            return u'{' + entries.join(QStringLiteral(", ")) + u'}';
        }
        case Json::value_t::null:
        default: return QStringLiteral("null");
    }
}

}  // namespace exiftool
