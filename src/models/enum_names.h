#pragma once

#include <QString>
#include <array>
#include <optional>

// Enumerations are stored and compared by their value names. Each enumeration supplies
// `kNames` through EnumNames<E>, listing its values' names in declaration order.
template <class E>
struct EnumNames;

template <class E>
QString enumName(E value) {
    return QString::fromLatin1(EnumNames<E>::kNames[static_cast<size_t>(value)]);
}

// Exact, case-sensitive match of a value name.
template <class E>
std::optional<E> enumFromName(const QString &name) {
    const auto &names = EnumNames<E>::kNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i])) return static_cast<E>(i);
    return std::nullopt;
}

template <class E>
constexpr auto enumValues() {
    std::array<E, EnumNames<E>::kNames.size()> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>(i);
    return out;
}

#define BRANTLOW_ENUM_NAMES(E, ...)                      \
    template <>                                          \
    struct EnumNames<E> {                                \
        static constexpr std::array kNames{__VA_ARGS__}; \
    }
