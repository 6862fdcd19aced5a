#pragma once

// What a screen reader or switch access sees of the window's own controls. Buttons of every kind
// (push, tool, checkable, switches, section headers) name themselves by their text or tooltip,
// and their Press or Toggle action does what a click does: it emits clicked, so a button whose
// effect hangs on clicked (a segment of a segmented button, a filter chip) acts as by mouse.
// Tap frames (cards) press like buttons, and resize grips read as sliders that step with Increase
// and Decrease. A combo box lists its choices as children that Press chooses; the photo list's cells
// toggle, say what they show, and are shown only while the list is; notices are notifications.
// Enter presses a focused button outside dialogs, as Space does.
void installAccessibility();

class QAbstractItemView;

// Qt's own cells of an item view report the current cell as focused even while the view has no
// focus, so two objects would say they have it. The view keeps its current cell only while it has
// the focus, and gets it back with the focus.
void currentCellOnlyWhileFocused(QAbstractItemView *view);
