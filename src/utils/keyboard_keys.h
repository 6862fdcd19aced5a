#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class QKeyEvent;

// Logical key ids, stable between runs because they are stored. Printable keys carry the Unicode
// code point of their unshifted character; other keys carry 2^32 plus a code; keys that stand
// for either side of a modifier carry 2^33 plus a code.
namespace keys {

constexpr quint64 kPlane = quint64(1) << 32;
constexpr quint64 kModifierPlane = quint64(1) << 33;

constexpr quint64 Space = 32;
constexpr quint64 A = 97;
constexpr quint64 O = 111;
constexpr quint64 Backspace = kPlane + 8;
constexpr quint64 Tab = kPlane + 9;
constexpr quint64 Enter = kPlane + 13;
constexpr quint64 Escape = kPlane + 27;
constexpr quint64 Delete = kPlane + 127;

constexpr quint64 Control = kModifierPlane + 496;
constexpr quint64 Shift = kModifierPlane + 498;
constexpr quint64 Alt = kModifierPlane + 500;
constexpr quint64 Meta = kModifierPlane + 502;
constexpr quint64 ControlLeft = kModifierPlane + 0x300;
constexpr quint64 ControlRight = kModifierPlane + 0x301;
constexpr quint64 ShiftLeft = kModifierPlane + 0x302;
constexpr quint64 ShiftRight = kModifierPlane + 0x303;
constexpr quint64 AltLeft = kModifierPlane + 0x304;
constexpr quint64 AltRight = kModifierPlane + 0x305;
constexpr quint64 MetaLeft = kModifierPlane + 0x306;
constexpr quint64 MetaRight = kModifierPlane + 0x307;

// True for an id that this keyboard layer can produce.
bool isKnown(quint64 id);
// The keyboard layer's own label of a key ("A", "F5", "Left"); "" for an unknown id.
QString label(quint64 id);
// The logical key of a Qt key event, or none for keys this layer does not know. With `shift` held,
// a shifted symbol is the key of its unshifted character, as on a US keyboard ("!" is "1").
std::optional<quint64> fromQtKey(int qtKey, quint32 nativeVirtualKey = 0, bool shift = false);
// The Qt key of a logical key (letters upper case, as Qt names them); 0 for an unknown id.
int toQtKey(quint64 id);

}  // namespace keys
