/*
 * Checks the shortcut helpers from key event to label: how a binding is written as text, how a key
 * press becomes a binding, and which command a press triggers. Most cases build a KeyPress by hand
 * through press(), while the last one starts from real QKeyEvents, so the Qt translation is tested
 * together with the matching. Throughout, the meta flag stands for Qt's Ctrl modifier and the
 * control flag for the Meta key, which is why labels and flags look swapped. The tests share no
 * state and can run in any order.
 */
#include "support/test_support.h"
#include "utils/keyboard_keys.h"
#include "utils/shortcuts.h"

#include <QKeyEvent>

// QTest::addColumn and QFETCH carry values through QVariant, which needs these types registered as
// metatypes.
Q_DECLARE_METATYPE(KeyboardShortcutBinding)
Q_DECLARE_METATYPE(KeyPress)

namespace {
// The flags come in the order control, meta, alt, shift, so press(k, false, true) is what a user
// sees as Ctrl+K. The fixed last two values make it a key going down that is not a repeat; tests
// for other states change the returned copy.
KeyPress press(quint64 key, bool control = false, bool meta = false, bool alt = false, bool shift = false) {
    return KeyPress{key, control, meta, alt, shift, true, false};
}
}  // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labels_data() {
        QTest::addColumn<KeyboardShortcutBinding>("binding");
        QTest::addColumn<QString>("label");
        QTest::newRow("select all") << KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand::selectAll) << "Ctrl+A";
        QTest::newRow("unselect all") << KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand::unselectAll)
                                      << "Ctrl+Shift+A";
        QTest::newRow("delete selected") << KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand::deleteSelected)
                                         << "Del";
        QTest::newRow("apply") << KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand::apply) << "Ctrl+Return";
        QTest::newRow("pick photos") << KeyboardShortcutBinding::defaultFor(PhotoShortcutCommand::pickPhotos)
                                     << "Ctrl+O";
        // With every flag set, the label shows the fixed order Meta, Ctrl, Alt, Shift. The first
        // flag, control, prints as Meta and the second, meta, prints as Ctrl; the next row, with
        // control and alt set, confirms it.
        QTest::newRow("all four flags") << KeyboardShortcutBinding{keys::A, true, true, true, true}
                                        << "Meta+Ctrl+Alt+Shift+A";
        QTest::newRow("control alt backspace")
            << KeyboardShortcutBinding{keys::Backspace, true, false, true, false} << "Meta+Alt+Backspace";
        QTest::newRow("space") << KeyboardShortcutBinding{keys::Space, false, false, false, true} << "Shift+Space";
        // fromQtKey gives an optional, and dereferencing it without a check relies on the key
        // having a mapping.
        QTest::newRow("function key") << KeyboardShortcutBinding{*keys::fromQtKey(Qt::Key_F5)} << "F5";
        QTest::newRow("arrow") << KeyboardShortcutBinding{*keys::fromQtKey(Qt::Key_Left), false, true} << "Ctrl+Left";
        QTest::newRow("punctuation") << KeyboardShortcutBinding{*keys::fromQtKey(Qt::Key_Comma)} << ",";
        // An id without a name still gets a readable label, the plain word "Key", instead of an
        // empty string.
        QTest::newRow("unknown id") << KeyboardShortcutBinding{keys::kPlane + 0xFFFF} << "Key";
    }
    void labels() {
        QFETCH(KeyboardShortcutBinding, binding);
        QFETCH(QString, label);
        QCOMPARE(shortcuts::displayLabel(binding), label);
    }

    void commandLabels() {
        QStringList labels;
        // The expected list follows the order of the enum, so a command added or moved there must
        // be added or moved here too.
        for (auto c : enumValues<PhotoShortcutCommand>()) labels << shortcuts::commandLabel(c);
        QCOMPARE(labels, (QStringList{"Select All", "Unselect All", "Delete Selected", "Apply", "Pick Photos"}));
    }

    void capture() {
        const auto k = *keys::fromQtKey(Qt::Key_K);
        const KeyboardShortcutBinding b = shortcuts::fromKeyEvent(press(k, false, true, false, true));
        QCOMPARE(b, (KeyboardShortcutBinding{k, false, true, false, true}));
        QCOMPARE(shortcuts::displayLabel(b), QString("Ctrl+Shift+K"));
        // A modifier's own key does not set its flag.
        QCOMPARE(shortcuts::fromKeyEvent(press(keys::Shift, false, false, false, true)),
                 KeyboardShortcutBinding{keys::Shift});
        // Only the flag belonging to the pressed key is dropped: control was held as well and
        // stays set in the binding.
        QCOMPARE(shortcuts::fromKeyEvent(press(keys::Meta, true, true)),
                 (KeyboardShortcutBinding{keys::Meta, true, false}));
    }

    void modifierKeys() {
        const quint64 modifiers[] = {keys::Control,  keys::ControlLeft, keys::ControlRight, keys::Meta,
                                     keys::MetaLeft, keys::MetaRight,   keys::Alt,          keys::AltLeft,
                                     keys::AltRight, keys::Shift,       keys::ShiftLeft,    keys::ShiftRight};
        // The side-less ids count as modifiers along with the left and right ones. Caps Lock does
        // not, so it can stand as a key of its own.
        for (quint64 k : modifiers) QVERIFY(shortcuts::isModifierOnlyKey(k));
        QVERIFY(!shortcuts::isModifierOnlyKey(*keys::fromQtKey(Qt::Key_CapsLock)));
        QVERIFY(!shortcuts::isModifierOnlyKey(keys::A));
    }

    void matching_data() {
        QTest::addColumn<KeyPress>("event");
        QTest::addColumn<int>("command");  // -1: nothing matches
        QTest::newRow("forward delete") << press(keys::Delete) << int(PhotoShortcutCommand::deleteSelected);
        QTest::newRow("backspace is not delete") << press(keys::Backspace) << -1;
        // Modifiers must match exactly: an extra one held down is enough to prevent a match, just
        // as Alt does for O below.
        QTest::newRow("delete with shift held") << press(keys::Delete, false, false, false, true) << -1;
        QTest::newRow("meta A") << press(keys::A, false, true) << int(PhotoShortcutCommand::selectAll);
        QTest::newRow("meta shift A") << press(keys::A, false, true, false, true)
                                      << int(PhotoShortcutCommand::unselectAll);
        QTest::newRow("control A is not meta A") << press(keys::A, true) << -1;
        QTest::newRow("meta enter") << press(keys::Enter, false, true) << int(PhotoShortcutCommand::apply);
        QTest::newRow("meta alt O") << press(keys::O, false, true, true) << -1;
        // Holding Ctrl+A down must not select all again and again, so a repeat of a press that
        // would match gives nothing.
        KeyPress repeat = press(keys::A, false, true);
        repeat.isRepeat = true;
        QTest::newRow("repeat") << repeat << -1;
        KeyPress up = press(keys::A, false, true);
        up.isKeyDown = false;
        QTest::newRow("key up") << up << -1;
    }
    void matching() {
        QFETCH(KeyPress, event);
        QFETCH(int, command);
        // An empty map (settings not loaded yet) matches the defaults.
        for (const ShortcutMap &map : {ShortcutMap{}, defaultShortcuts()}) {
            // The optional is folded to -1 when empty, so that one int column can express both a
            // command and no match.
            const auto matched = shortcuts::match(map, event);
            QCOMPARE(matched ? int(*matched) : -1, command);
        }
    }

    void firstCommandInOrderWins() {
        ShortcutMap map = defaultShortcuts();
        // The map is a sequence of command and binding pairs. Delete Selected keeps its default
        // Delete key, so two entries now fit the same press and the earlier one has to win.
        map[0].second = KeyboardShortcutBinding{keys::Delete};  // Select All on the Delete key
        QCOMPARE(shortcuts::match(map, press(keys::Delete)), std::optional(PhotoShortcutCommand::selectAll));
    }

    void qtKeyEvents() {
        // Ctrl on Linux (Command on a Mac) is the binding's meta flag.
        const QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
        // The empty map stands for the defaults here as well, so only the translation from Qt
        // differs from the hand-made presses.
        QCOMPARE(shortcuts::match({}, *KeyPress::fromQKeyEvent(ctrlA)), std::optional(PhotoShortcutCommand::selectAll));
        const QKeyEvent ctrlShiftA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "A");
        QCOMPARE(shortcuts::match({}, *KeyPress::fromQKeyEvent(ctrlShiftA)),
                 std::optional(PhotoShortcutCommand::unselectAll));
        // Qt marks keypad keys with KeypadModifier. That mark must not count as a held modifier,
        // or the exact comparison would reject keypad Enter.
        const QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(shortcuts::match({}, *KeyPress::fromQKeyEvent(keypadEnter)),
                 std::optional(PhotoShortcutCommand::apply));
        // Shift with a digit is the digit's key with Shift, not the symbol it types.
        const QKeyEvent shiftOne(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
        const KeyboardShortcutBinding captured = shortcuts::fromKeyEvent(*KeyPress::fromQKeyEvent(shiftOne));
        QCOMPARE(captured, (KeyboardShortcutBinding{'1', false, false, false, true}));
        // The key id comes first, in decimal, followed by the flags as 0 or 1 with Shift last: '1'
        // is code 49, giving 49|0|0|0|1.
        QCOMPARE(captured.serialized(), QString("49|0|0|0|1"));
        QCOMPARE(shortcuts::displayLabel(captured), QString("Shift+1"));
        const QKeyEvent ctrlShiftSlash(QEvent::KeyPress, Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier,
                                       "?");
        // The same holds for punctuation: Qt reports the question mark, and the key becomes the
        // slash.
        QCOMPARE(KeyPress::fromQKeyEvent(ctrlShiftSlash)->key, quint64('/'));
        // Delete without modifiers would match Delete Selected when pressed, so the empty result
        // is due to the release alone.
        const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCOMPARE(shortcuts::match({}, *KeyPress::fromQKeyEvent(release)), std::nullopt);
        // The key itself is swapped like its modifier flag: Qt's Meta key becomes keys::Control,
        // so that a press and its flag agree.
        const QKeyEvent superKey(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
        QCOMPARE(KeyPress::fromQKeyEvent(superKey)->key, keys::Control);
        // Stored ids are stable: letters are their lower-case code points.
        QCOMPARE(*keys::fromQtKey(Qt::Key_O), quint64(111));
        QCOMPARE(*keys::fromQtKey(Qt::Key_Space), quint64(32));
        // This is 2^32 + 27, with 27 being the ASCII code of Escape. Ids can exceed 32 bits, so
        // they must be kept in a quint64.
        QCOMPARE(*keys::fromQtKey(Qt::Key_Escape), quint64(4294967323));
    }
};

BRANTLOW_TEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
