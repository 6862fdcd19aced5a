#pragma once

#include "models/app_settings.h"

#include <QString>
#include <optional>

class QKeyEvent;

// A key event as the shortcut rules see it. `meta` is the Command key of a Mac and Ctrl
// elsewhere; `control` is the Mac's Control key (the Super key elsewhere).
struct KeyPress {
    quint64 key = 0;
    bool control = false;
    bool meta = false;
    bool alt = false;
    bool shift = false;
    bool isKeyDown = true;
    bool isRepeat = false;

    // The logical key and held modifiers of a Qt key event; none for keys the layer does not know.
    static std::optional<KeyPress> fromQKeyEvent(const QKeyEvent &event);
};

namespace shortcuts {

// "Select All", "Unselect All", "Delete Selected", "Apply", "Pick Photos".
QString commandLabel(PhotoShortcutCommand command);
// The binding as the platform writes key combinations ("Ctrl+Shift+A", "Ctrl+Return", "Del").
QString displayLabel(const KeyboardShortcutBinding &binding);
// The binding a key-down event captures: each flag set when that modifier is held and the key
// pressed is not that modifier's own either-side key.
KeyboardShortcutBinding fromKeyEvent(const KeyPress &press);
// True for Control, Meta, Alt and Shift, each as either-side, left and right key.
bool isModifierOnlyKey(quint64 key);
// The first command, in command order, whose effective binding matches a key-down event with
// exactly its modifiers; none for key-up and repeat events or when nothing matches.
std::optional<PhotoShortcutCommand> match(const ShortcutMap &bindings, const KeyPress &press);

}  // namespace shortcuts
