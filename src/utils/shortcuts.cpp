/*
 * Turns Qt key events into KeyPress values, compares them with the bindings in force and writes
 * bindings out as text. fromQKeyEvent comes first; its result goes to match, to find a command, or
 * to fromKeyEvent, to capture a new binding. Modifier flags are crossed between Qt's naming and
 * this layer's in fromQKeyEvent and again in displayLabel, so the two must stay in step. Nothing
 * is stored here: match gets the shortcut map from its caller.
 */
#include "utils/shortcuts.h"

#include "utils/keyboard_keys.h"
#include "utils/tr.h"

#include <QKeyEvent>
#include <QKeySequence>

std::optional<KeyPress> KeyPress::fromQKeyEvent(const QKeyEvent &event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    const auto key = keys::fromQtKey(event.key(), event.nativeVirtualKey(), mods.testFlag(Qt::ShiftModifier));
    if (!key) return std::nullopt;
    KeyPress press;
    press.key = *key;
    // Qt's Control goes to meta and Qt's Meta to control. Stored bindings are compared with these
    // flags, so swapping them here alone would break every binding that uses either.
    press.meta = mods.testFlag(Qt::ControlModifier);
    press.control = mods.testFlag(Qt::MetaModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    press.shift = mods.testFlag(Qt::ShiftModifier);
    // A key release is not the only other case: Qt also sends ShortcutOverride as a QKeyEvent, and
    // it counts as not down, so match passes over it.
    press.isKeyDown = event.type() == QEvent::KeyPress;
    press.isRepeat = event.isAutoRepeat();
    return press;
}

namespace shortcuts {

QString commandLabel(PhotoShortcutCommand command) {
    switch (command) {
        case PhotoShortcutCommand::selectAll: return trc("Shortcuts", "Select All");
        case PhotoShortcutCommand::unselectAll: return trc("Shortcuts", "Unselect All");
        case PhotoShortcutCommand::deleteSelected: return trc("Shortcuts", "Delete Selected");
        case PhotoShortcutCommand::apply: return trc("Shortcuts", "Apply");
        case PhotoShortcutCommand::pickPhotos: return trc("Shortcuts", "Pick Photos");
    }
    // Reached only by a value outside the enum, which gets an empty label.
    return {};
}

QString displayLabel(const KeyboardShortcutBinding &b) {
    // As the platform names keys: "Ctrl+Shift+A" on Linux, symbols on a Mac. The binding's meta
    // is Qt's Control modifier (the Command key on a Mac), its control Qt's Meta.
    Qt::KeyboardModifiers modifiers;
    if (b.meta) modifiers |= Qt::ControlModifier;
    if (b.control) modifiers |= Qt::MetaModifier;
    if (b.alt) modifiers |= Qt::AltModifier;
    if (b.shift) modifiers |= Qt::ShiftModifier;
    const int key = keys::toQtKey(b.key);
    // No Qt key stands for this one, so an unknown key carries the modifiers and its own text is
    // cut off after the last "+". With no modifier, lastIndexOf gives -1, left(0) is empty and the
    // label is just "Key".
    if (key == 0) {
        const QString held =
            modifiers ? QKeySequence(QKeyCombination(modifiers, Qt::Key_unknown)).toString(QKeySequence::NativeText)
                      : QString();
        //: A key that has no name of its own, after the modifiers held with it ("Ctrl+Key")
        return held.left(held.lastIndexOf(u'+') + 1) + trc("Shortcuts", "Key");
    }
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::NativeText);
}

KeyboardShortcutBinding fromKeyEvent(const KeyPress &p) {
    // The values go in by position: key, control, meta, alt, shift. Pressing keys::Shift gives
    // shift = false, but keys::ShiftLeft keeps shift as held.
    return KeyboardShortcutBinding{p.key, p.control && p.key != keys::Control, p.meta && p.key != keys::Meta,
                                   p.alt && p.key != keys::Alt, p.shift && p.key != keys::Shift};
}

bool isModifierOnlyKey(quint64 key) {
    switch (key) {
        case keys::Control:
        case keys::ControlLeft:
        case keys::ControlRight:
        case keys::Meta:
        case keys::MetaLeft:
        case keys::MetaRight:
        case keys::Alt:
        case keys::AltLeft:
        case keys::AltRight:
        case keys::Shift:
        case keys::ShiftLeft:
        case keys::ShiftRight: return true;
        default: return false;
    }
}

std::optional<PhotoShortcutCommand> match(const ShortcutMap &bindings, const KeyPress &p) {
    // Holding a key down runs its command once, since the repeats stop here.
    if (!p.isKeyDown || p.isRepeat) return std::nullopt;
    for (auto command : enumValues<PhotoShortcutCommand>()) {
        const KeyboardShortcutBinding b = effectiveShortcut(bindings, command);
        // All four modifiers must be equal, not just present: Ctrl+Shift+A does not match a
        // binding of Ctrl+A. When two commands share a binding, the earlier one in the enum wins.
        if (b.key == p.key && b.control == p.control && b.meta == p.meta && b.alt == p.alt && b.shift == p.shift)
            return command;
    }
    return std::nullopt;
}

}  // namespace shortcuts
