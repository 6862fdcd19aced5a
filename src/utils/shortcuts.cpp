#include "utils/shortcuts.h"

#include "utils/keyboard_keys.h"

#include <QKeyEvent>

std::optional<KeyPress> KeyPress::fromQKeyEvent(const QKeyEvent &event) {
    const auto key = keys::fromQtKey(event.key(), event.nativeVirtualKey());
    if (!key) return std::nullopt;
    const Qt::KeyboardModifiers mods = event.modifiers();
    KeyPress press;
    press.key = *key;
    press.meta = mods.testFlag(Qt::ControlModifier);
    press.control = mods.testFlag(Qt::MetaModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.isKeyDown = event.type() == QEvent::KeyPress;
    press.isRepeat = event.isAutoRepeat();
    return press;
}

namespace shortcuts {

QString commandLabel(PhotoShortcutCommand command) {
    switch (command) {
    case PhotoShortcutCommand::selectAll: return QStringLiteral("Select All");
    case PhotoShortcutCommand::unselectAll: return QStringLiteral("Unselect All");
    case PhotoShortcutCommand::deleteSelected: return QStringLiteral("Delete Selected");
    case PhotoShortcutCommand::apply: return QStringLiteral("Apply");
    case PhotoShortcutCommand::pickPhotos: return QStringLiteral("Pick Photos");
    }
    return {};
}

QString displayLabel(const KeyboardShortcutBinding &b) {
    QString out;
    if (b.meta) out += QChar(0x2318);     // ⌘
    if (b.control) out += QChar(0x2303);  // ⌃
    if (b.alt) out += QChar(0x2325);      // ⌥
    if (b.shift) out += QChar(0x21E7);    // ⇧
    switch (b.key) {
    case keys::Delete: return out + QChar(0x232B);  // ⌫
    case keys::Backspace: return out + QStringLiteral("Backspace");
    case keys::Enter: return out + QChar(0x21A9);  // ↩
    case keys::Space: return out + QStringLiteral("Space");
    default: break;
    }
    const QString label = keys::label(b.key).trimmed().toUpper();
    return out + (label.isEmpty() ? QStringLiteral("Key") : label);
}

KeyboardShortcutBinding fromKeyEvent(const KeyPress &p) {
    return KeyboardShortcutBinding{p.key, p.control && p.key != keys::Control, p.meta && p.key != keys::Meta,
                                   p.alt && p.key != keys::Alt, p.shift && p.key != keys::Shift};
}

bool isModifierOnlyKey(quint64 key) {
    switch (key) {
    case keys::Control: case keys::ControlLeft: case keys::ControlRight:
    case keys::Meta: case keys::MetaLeft: case keys::MetaRight:
    case keys::Alt: case keys::AltLeft: case keys::AltRight:
    case keys::Shift: case keys::ShiftLeft: case keys::ShiftRight:
        return true;
    default:
        return false;
    }
}

std::optional<PhotoShortcutCommand> match(const ShortcutMap &bindings, const KeyPress &p) {
    if (!p.isKeyDown || p.isRepeat) return std::nullopt;
    for (auto command : enumValues<PhotoShortcutCommand>()) {
        const KeyboardShortcutBinding b = effectiveShortcut(bindings, command);
        if (b.key == p.key && b.control == p.control && b.meta == p.meta && b.alt == p.alt && b.shift == p.shift)
            return command;
    }
    return std::nullopt;
}

}  // namespace shortcuts
