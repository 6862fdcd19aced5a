/*
 * Translates between Qt key codes and the stored key ids, and gives the ids their labels.
 * Printable characters are worked out by arithmetic, function keys by their offset from a base,
 * and the rest by a table. Lookups by id try these in that order; fromQtKey undoes Shift first and
 * folds letters near the end. Qt gives both Shift keys one code, so the side comes from the native
 * key code.
 */
#include "utils/keyboard_keys.h"

#include <Qt>
#include <array>

namespace keys {
namespace {

// A qtKey of 0 marks an id that Qt has no code of its own for: toQtKey gives 0 for it, and
// fromQtKey reaches it only through the native code.
struct NamedKey {
    quint64 id;
    int qtKey;
    const char *label;
};

// Non-printable keys and modifiers. On a Mac Qt reports the Command key as Key_Control and the
// Control key as Key_Meta; on Linux Ctrl plays the Command key's role. So Key_Control is Meta here.
constexpr std::array kNamed = {
    NamedKey{Backspace, Qt::Key_Backspace, "Backspace"},
    NamedKey{Tab, Qt::Key_Tab, "Tab"},
    NamedKey{Enter, Qt::Key_Return, "Enter"},
    NamedKey{Escape, Qt::Key_Escape, "Esc"},
    NamedKey{Delete, Qt::Key_Delete, "Del"},
    NamedKey{kPlane + 0x100, Qt::Key_Left, "Left"},
    NamedKey{kPlane + 0x101, Qt::Key_Right, "Right"},
    NamedKey{kPlane + 0x102, Qt::Key_Up, "Up"},
    NamedKey{kPlane + 0x103, Qt::Key_Down, "Down"},
    NamedKey{kPlane + 0x104, Qt::Key_Home, "Home"},
    NamedKey{kPlane + 0x105, Qt::Key_End, "End"},
    NamedKey{kPlane + 0x106, Qt::Key_PageUp, "PgUp"},
    NamedKey{kPlane + 0x107, Qt::Key_PageDown, "PgDown"},
    NamedKey{kPlane + 0x108, Qt::Key_Insert, "Ins"},
    NamedKey{kPlane + 0x110, Qt::Key_CapsLock, "CapsLock"},
    NamedKey{kPlane + 0x111, Qt::Key_NumLock, "NumLock"},
    NamedKey{kPlane + 0x112, Qt::Key_ScrollLock, "ScrollLock"},
    NamedKey{kPlane + 0x113, Qt::Key_Print, "Print"},
    NamedKey{kPlane + 0x114, Qt::Key_Pause, "Pause"},
    NamedKey{kPlane + 0x115, Qt::Key_Menu, "Menu"},
    NamedKey{Control, Qt::Key_Meta, "Control"},
    NamedKey{Shift, Qt::Key_Shift, "Shift"},
    NamedKey{Alt, Qt::Key_Alt, "Alt"},
    NamedKey{Meta, Qt::Key_Control, "Meta"},
    NamedKey{ControlLeft, 0, "Control Left"},
    NamedKey{ControlRight, 0, "Control Right"},
    NamedKey{ShiftLeft, 0, "Shift Left"},
    NamedKey{ShiftRight, 0, "Shift Right"},
    NamedKey{AltLeft, 0, "Alt Left"},
    NamedKey{AltRight, Qt::Key_AltGr, "Alt Right"},
    NamedKey{MetaLeft, 0, "Meta Left"},
    NamedKey{MetaRight, 0, "Meta Right"},
};

// F5 is kFunctionBase + 4. These ids are stored, so moving the base would change the meaning of
// saved keys.
constexpr quint64 kFunctionBase = kPlane + 0x200;  // F1 .. F35
constexpr int kFunctionCount = 35;

// Upper-case letters are no ids, since a key is named by its unshifted character. 0xD7 is the
// multiplication sign amid the capitals, so it stays.
bool isPrintableId(quint64 id) {
    if (id >= 0x20 && id <= 0x7E) return !(id >= 'A' && id <= 'Z');
    // Latin-1 letters and signs that Qt reports as keys; upper-case letters map to lower case.
    if (id >= 0xA0 && id <= 0xFF) return !(id >= 0xC0 && id <= 0xDE && id != 0xD7);
    return false;
}

// X11 keysyms of the left and right modifier keys.
std::optional<quint64> sidedModifier(quint32 keysym) {
    switch (keysym) {
        case 0xffe1: return ShiftLeft;
        case 0xffe2: return ShiftRight;
        case 0xffe3: return MetaLeft;  // Ctrl keys play the Command key's role off the Mac
        case 0xffe4: return MetaRight;
        case 0xffe9: return AltLeft;
        case 0xffea: return AltRight;
        case 0xffeb: return ControlLeft;
        case 0xffec: return ControlRight;
        default: return std::nullopt;
    }
}

}  // namespace

bool isKnown(quint64 id) {
    if (isPrintableId(id)) return true;
    if (id >= kFunctionBase && id < kFunctionBase + kFunctionCount) return true;
    for (const auto &k : kNamed)
        if (k.id == id) return true;
    return false;
}

QString label(quint64 id) {
    if (isPrintableId(id)) return QString(QChar(static_cast<char16_t>(id)));
    if (id >= kFunctionBase && id < kFunctionBase + kFunctionCount)
        return QStringLiteral("F%1").arg(id - kFunctionBase + 1);
    for (const auto &k : kNamed)
        if (k.id == id) return QString::fromLatin1(k.label);
    return {};
}

int toQtKey(quint64 id) {
    if (isPrintableId(id)) {
        if (id >= 'a' && id <= 'z') return int(id - 'a' + 'A');
        // Latin-1 capitals lie 0x20 below their small letters: 0xE9 becomes 0xC9. 0xF7 is the
        // division sign, and 0xFF has its capital outside Latin-1, so both go through unchanged.
        if (id >= 0xE0 && id <= 0xFE && id != 0xF7) return int(id - 0x20);
        return int(id);
    }
    if (id >= kFunctionBase && id < kFunctionBase + kFunctionCount) return Qt::Key_F1 + int(id - kFunctionBase);
    for (const auto &k : kNamed)
        if (k.id == id) return k.qtKey;
    return 0;
}

std::optional<quint64> fromQtKey(int qtKey, quint32 nativeVirtualKey, bool shift) {
    if (shift && qtKey > 0 && qtKey < 0x80) {
        // The character a key gives with Shift, back to the key's own (US layout).
        static const QString shifted = QStringLiteral("!@#$%^&*()_+{}|:\"<>?~");
        // The two strings pair up by position: "{" is at 12 in the first, and so is "[" here. A
        // change to one needs the same change in the other.
        static const QString unshifted = QStringLiteral("1234567890-=[]\\;',./`");
        if (const qsizetype at = shifted.indexOf(QChar(qtKey)); at >= 0)
            return static_cast<quint64>(unshifted.at(at).unicode());
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionCount)
        return kFunctionBase + static_cast<quint64>(qtKey - Qt::Key_F1);
    if (qtKey == Qt::Key_Enter) return Enter;  // the keypad's Enter acts as Enter
    // Qt reports Shift+Tab as Backtab; it is still the Tab key.
    if (qtKey == Qt::Key_Backtab) return Tab;
    for (const auto &k : kNamed) {
        // Without the test for 0, an event with no key code would match the first row that has
        // none, ControlLeft.
        if (k.qtKey != 0 && k.qtKey == qtKey) {
            // Ids from kModifierPlane up are modifiers. Key_Shift with keysym 0xffe1 gives
            // ShiftLeft; with an unlisted code it stays the side-neutral Shift.
            if (k.id >= kModifierPlane) {
                if (auto sided = sidedModifier(nativeVirtualKey)) return *sided;
            }
            return k.id;
        }
    }
    // Undoes the upper-casing of toQtKey: 65 ("A") becomes 97, the id of the letter.
    if (qtKey >= 'A' && qtKey <= 'Z') return static_cast<quint64>(qtKey - 'A' + 'a');
    if (qtKey >= 0xC0 && qtKey <= 0xDE && qtKey != 0xD7) return static_cast<quint64>(qtKey + 0x20);
    if (qtKey >= 0 && isPrintableId(static_cast<quint64>(qtKey))) return static_cast<quint64>(qtKey);
    return std::nullopt;
}

}  // namespace keys
