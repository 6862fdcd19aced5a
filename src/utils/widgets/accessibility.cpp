/*
 * Tells screen readers what the program's widgets are, what state they are in and what can be done
 * with them, and adds two keyboard focus behaviours. Once installed, a factory is asked by Qt for
 * each object's interface and picks one by class or object name, or returns null to leave the
 * object to Qt. Combo boxes and the photo list make their items on demand, one per row, and own
 * them through a cache. Interfaces keep almost no state: they read the live widget or model at
 * each call, and actions go back through that same widget or its selection model.
 */
#include "utils/widgets/accessibility.h"

#include "utils/widgets/ui_kit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// Literal ampersands are parked as U+0001 while the single ones are removed, then put back: "Fish
// && &Chips" reads "Fish & Chips". Removing "&" first would lose both kinds.
QString withoutMnemonic(QString text) {
    // "&Save" reads "Save"; "&&" is a literal ampersand.
    text.replace(QLatin1String("&&"), QStringLiteral("\u0001"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\u0001"), QStringLiteral("&"));
    return text;
}

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton *b) : QAccessibleWidget(b, QAccessible::Button) {}

    // The order of the tests decides. A push button with a menu is a menu button even when
    // checkable, and primaryAction() relies on that role. An expander stays a plain button, since
    // state() reports it as expanded or collapsed instead of checked.
    QAccessible::Role role() const override {
        QAbstractButton *b = button();
        if (auto *pb = qobject_cast<QPushButton *>(b); pb && pb->menu()) return QAccessible::ButtonMenu;
        if (!b->isCheckable() || isExpander()) return QAccessible::Button;
        // Any of three things makes a checkable button one choice among several: its class,
        // autoExclusive, or membership of an exclusive group. This comes before the check box
        // test, so an exclusive check box reads as a radio button.
        if (qobject_cast<QRadioButton *>(b) || b->autoExclusive() || (b->group() && b->group()->exclusive()))
            return QAccessible::RadioButton;
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<SwitchButton *>(b)) return QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        QAbstractButton *b = button();
        s.pressed = b->isDown();
        // An expander's checked flag means "open", so it is given as expanded or collapsed and
        // checkable is left unset; otherwise the same fact would be read out twice.
        if (isExpander()) {
            s.expandable = true;
            s.expanded = b->isChecked();
            s.collapsed = !b->isChecked();
        } else if (b->isCheckable()) {
            s.checkable = true;
            s.checked = b->isChecked();
        }
        if (auto *pb = qobject_cast<QPushButton *>(b)) {
            s.defaultButton = pb->isDefault();
            s.hasPopup = pb->menu() != nullptr;
        }
        return s;
    }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        // A name set on the widget wins. Without one the button's label serves, and for a button
        // with an icon alone, its tool tip.
        if (t == QAccessible::Name && s.isEmpty()) {
            s = withoutMnemonic(button()->text());
            if (s.isEmpty()) s = button()->toolTip();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled button offers none of its own actions, in step with doAction(), which ignores
        // them then.
        if (widget()->isEnabled()) names << primaryAction();
        // A split button: its own action, and a menu beside it.
        if (auto *tb = qobject_cast<QToolButton *>(button()); tb && tb->menu() && widget()->isEnabled())
            names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }

    // Press and Show Menu answer at once and act right after: a dialog or menu the button opens
    // runs an event loop of its own, which would hold the screen reader's call until it closed.
    void doAction(const QString &name) override {
        // Names this class does not handle, such as setting the focus, go to Qt's implementation.
        if (name != primaryAction() && name != showMenuAction()) return QAccessibleWidget::doAction(name);
        if (!widget()->isEnabled()) return;
        QAbstractButton *b = button();
        if (b->isCheckable() && name == primaryAction()) return b->click();  // its state reads changed at once
        // The button is the timer's context object, so the call is dropped if the button is
        // destroyed before the event loop gets to it. Which action was asked for is settled now
        // and captured. A push button with a menu opens it either way; a tool button opens its
        // menu for Show Menu alone, and Press clicks it.
        QTimer::singleShot(0, b, [b, menu = name == showMenuAction()] {
            if (auto *pb = qobject_cast<QPushButton *>(b); pb && pb->menu())
                pb->showMenu();
            else if (auto *tb = qobject_cast<QToolButton *>(b); tb && tb->menu() && menu)
                tb->showMenu();
            else
                b->click();
        });
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    bool isExpander() const { return qobject_cast<SectionToggle *>(button()) != nullptr; }
    // What a plain press amounts to: Show Menu for a menu button, Toggle for a checkable one,
    // Press for the rest. actionNames() and doAction() both ask here, so the action offered is the
    // action accepted.
    QString primaryAction() const {
        if (role() == QAccessible::ButtonMenu) return showMenuAction();
        return button()->isCheckable() ? toggleAction() : pressAction();
    }
};

class TapFrameAccessible : public QAccessibleWidget {
public:
    explicit TapFrameAccessible(TapFrame *f) : QAccessibleWidget(f, QAccessible::Button) {
        // Declares the signal through which the frame controls others: Qt reports objects
        // connected to it as related to this one.
        addControllingSignal("tapped()");
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    // A press on a disabled frame does not reach tap(); it falls through to the base class.
    void doAction(const QString &name) override {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<TapFrame *>(widget())->tap();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A resize grip reads as a slider: Increase and Decrease move it a step, as Up and Down do.
class GripAccessible : public QAccessibleWidget {
public:
    explicit GripAccessible(ResizeGrip *g) : QAccessibleWidget(g, QAccessible::Slider) {}
    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    // Calls the grip's own step methods, so the size of a step and its limits stay with the grip.
    void doAction(const QString &name) override {
        auto *grip = static_cast<ResizeGrip *>(widget());
        if (name == increaseAction())
            grip->stepUp();
        else if (name == decreaseAction())
            grip->stepDown();
        else
            QAccessibleWidget::doAction(name);
    }
};

// An item of something that lists items (a combo box's choices, a photo list's cells), with no
// object of its own: registered with the accessibility cache, and removed with its list.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The item is tied to a row number, not to the entry now in that row. After a sort or a
    // removal, the same item speaks for whatever has moved into its row.
    ItemAccessible(QWidget *owner, int row) : owner_(owner), row_(row) {}
    // The owner is tested first because the subclasses' count() dereferences it. An item can
    // outlast its row: when a list shrinks from ten rows to three, the item for row 5 turns
    // invalid, and it is valid again if the list grows back.
    bool isValid() const override { return owner_ && row_ < count(); }
    // With no object to compare, the lists recognise their items by type, parent and row instead;
    // see their indexOfChild().
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    // Qt caches the interface of an object, so this gives the same pointer each time and the lists
    // can compare it with "this".
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void *interface_cast(QAccessible::InterfaceType type) override {
        // The cast is needed because the result travels as void*: the action base lies at another
        // address within the object than the interface base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    int row() const { return row_; }

protected:
    virtual int count() const = 0;
    // Turns null when the widget is destroyed, so the methods that reach for the widget test it
    // first. Assistive tools may still hold the item at that moment.
    QPointer<QWidget> owner_;
    const int row_;
};

// The interfaces of a list's items, made once per row and removed with the list's interface.
template <class Item>
class ItemCache {
public:
    // Registration hands the items to Qt's accessibility cache, so they are freed by id through Qt
    // and not with delete. This also takes them out of that cache.
    ~ItemCache() {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    // Gives the item of a row, making it at the first request. Negative rows give null here; the
    // upper limit is the caller's to check, since the vector grows to fit the row asked for.
    QAccessibleInterface *at(QWidget *owner, int row) {
        if (row < 0) return nullptr;
        // Zero marks a row with no item yet. Asking for row 5 first makes six entries, five of
        // them zero. The resize comes before the reference below is taken, because growing may
        // move the elements.
        if (size_t(row) >= ids_.size()) ids_.resize(size_t(row) + 1, 0);
        QAccessible::Id &id = ids_[size_t(row)];
        if (!id) id = QAccessible::registerAccessibleInterface(new Item(owner, row));
        return QAccessible::accessibleInterface(id);
    }

private:
    std::vector<QAccessible::Id> ids_;
};

// A combo box's choice: Press chooses it, as picking it from the open list does.
class ComboItemAccessible : public ItemAccessible {
public:
    using ItemAccessible::ItemAccessible;
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && owner_ ? combo()->itemText(row_) : QString();
    }
    // A choice has no place of its own while the list is closed, so it reports the area of the
    // whole combo box.
    QRect rect() const override { return owner_ ? QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size()) : QRect(); }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = owner_ && combo()->currentIndex() == row_;
        // Follows the combo box and not its open list, so the choices can be reached without
        // opening it.
        s.invisible = !owner_ || !owner_->isVisible();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override {
        if (name != pressAction() || !owner_ || !owner_->isEnabled()) return;
        QComboBox *box = combo();
        box->hidePopup();
        box->setCurrentIndex(row_);
        // setCurrentIndex() does not emit the activated signals, which Qt keeps for a choice made
        // by the user. They are emitted by hand so that code listening for such a choice runs,
        // even when the row was already the current one.
        Q_EMIT box->activated(row_);
        Q_EMIT box->textActivated(box->itemText(row_));
    }

protected:
    int count() const override { return combo()->count(); }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(owner_.data()); }
};

// A combo box whose choices are its children, each set by its Press action; Show Menu opens the list.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox *c) : QAccessibleWidget(c, QAccessible::ComboBox) {}
    int childCount() const override { return combo()->count(); }
    // Checks the upper limit; a negative index becomes null in the cache.
    QAccessibleInterface *child(int index) const override {
        return index < childCount() ? items_.at(combo(), index) : nullptr;
    }
    // The parent is compared as well as the type, because an item of another combo box would pass
    // the cast and give a row that means nothing here.
    int indexOfChild(const QAccessibleInterface *child) const override {
        auto *item = dynamic_cast<const ItemAccessible *>(child);
        return item && item->parent() == this ? item->row() : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return combo()->currentText();
        QString s = QAccessibleWidget::text(t);
        // An unlabelled combo box is named by its current choice, so it is not announced without a
        // name.
        if (t == QAccessible::Name && s.isEmpty()) s = combo()->currentText();
        return s;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Press and Show Menu do the same here: both open the list. Choosing is left to the items' own
    // Press.
    void doAction(const QString &name) override {
        if ((name == showMenuAction() || name == pressAction()) && combo()->isEnabled())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
    // Mutable because child() is const in Qt's interface but makes items on demand. The items go
    // when this interface is destroyed.
    mutable ItemCache<ComboItemAccessible> items_;
};

// A cell of the photo list: its name says what the cell shows, Toggle picks or drops the photo (as
// a click does), and it shows only while the list is on screen and the cell in view. As a cell of
// a one-column table it tells its row.
class CellAccessible : public ItemAccessible, public QAccessibleTableCellInterface {
public:
    using ItemAccessible::ItemAccessible;
    // Adds the table cell interface and leaves the rest to the base, so the cell still offers its
    // actions.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface *>(this);
        return ItemAccessible::interface_cast(type);
    }
    bool isSelected() const override { return owner_ && view()->selectionModel()->isSelected(index()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }
    QString text(QAccessible::Text t) const override {
        if (!owner_ || t != QAccessible::Name) return {};
        const QModelIndex index = this->index();
        const QVariant accessible = index.data(Qt::AccessibleTextRole);
        // Text the model supplies for accessibility wins as soon as it is valid, even if empty;
        // otherwise the cell reads the text it displays.
        return accessible.isValid() ? accessible.toString() : index.data(Qt::DisplayRole).toString();
    }
    QRect rect() const override {
        if (!owner_) return {};
        const QRect r = view()->visualRect(index());
        // visualRect() is in the viewport's coordinates, so the viewport does the mapping; the
        // view's own origin can differ by its frame.
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!owner_) return s;
        const QModelIndex index = this->index();
        s.selectable = true;
        s.multiSelectable = true;
        s.focusable = true;
        s.selected = view()->selectionModel()->isSelected(index);
        // The current cell counts as focused only while the view itself has the keyboard focus.
        s.focused = view()->hasFocus() && view()->currentIndex() == index;
        // A cell partly in view counts as showing; one scrolled fully outside the viewport does
        // not.
        s.invisible = !view()->isVisible() || !view()->viewport()->rect().intersects(view()->visualRect(index));
        s.offscreen = s.invisible;
        return s;
    }
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    void doAction(const QString &name) override {
        if (!owner_ || !view()->isEnabled()) return;
        // Toggle without Clear flips this one row and leaves the other picked photos as they are.
        if (name == toggleAction())
            view()->selectionModel()->select(index(), QItemSelectionModel::Toggle);
        else if (name == setFocusAction())
            view()->setCurrentIndex(index());
    }

protected:
    // Without a model there are no rows, which makes isValid() false for each cell.
    int count() const override { return view()->model() ? view()->model()->rowCount() : 0; }

private:
    QListView *view() const { return static_cast<QListView *>(owner_.data()); }
    // Looked up afresh at each use, since a plain model index must not be kept across model
    // changes. The callers check owner_ beforehand.
    QModelIndex index() const { return view()->model()->index(row_, 0); }
};

// The photo list, with a cell per photo. Picking and dropping photos is its selection: as a
// one-column table's rows (what Qt's AT-SPI bridge offers before Qt 6.5) and, where Qt has it, as
// the Selection interface.
class PhotoListAccessible : public QAccessibleWidget,
                            public QAccessibleTableInterface
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    ,
                            public QAccessibleSelectionInterface
#endif
{
public:
    explicit PhotoListAccessible(QListView *v) : QAccessibleWidget(v, QAccessible::List) {}
    // Each further interface must be handed out here by its type, as Qt does not find the extra
    // base classes by itself.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        if (type == QAccessible::SelectionInterface) return static_cast<QAccessibleSelectionInterface *>(this);
#endif
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = true;
        return s;
    }

    // The table of one column.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Tables are asked by row and column, lists by child index; with one column the row is the
    // child index.
    QAccessibleInterface *cellAt(int row, int column) const override {
        return column == 0 && row >= 0 ? child(row) : nullptr;
    }
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    // The row count is tested so that an empty list does not count as fully selected, 0 of 0.
    bool isColumnSelected(int column) const override {
        return column == 0 && rowCount() > 0 && selectedRowCount() == rowCount();
    }
    bool isRowSelected(int row) const override { return row >= 0 && row < rowCount() && isPicked(row); }
    int selectedColumnCount() const override { return isColumnSelected(0) ? 1 : 0; }
    QList<int> selectedColumns() const override { return isColumnSelected(0) ? QList<int>{0} : QList<int>{}; }
    int selectedRowCount() const override { return int(pickedRows().size()); }
    QList<int> selectedRows() const override { return pickedRows(); }
    // With one column, a picked row is exactly one picked cell.
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface *> selectedCells() const override {
        QList<QAccessibleInterface *> cells;
        for (int row : pickedRows()) cells << child(row);
        return cells;
    }
    bool selectRow(int row) override { return pick(row, QItemSelectionModel::Select); }
    bool unselectRow(int row) override { return pick(row, QItemSelectionModel::Deselect); }
    // Picks all photos, the column being the whole list. A column other than 0, or a disabled
    // view, is refused with false.
    bool selectColumn(int column) override {
        if (column != 0 || !view()->isEnabled()) return false;
        view()->selectAll();
        return true;
    }
    bool unselectColumn(int column) override {
        if (column != 0 || !view()->isEnabled()) return false;
        view()->clearSelection();
        return true;
    }
    // Nothing to update: the cells hold a row number and read the model at each call.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    int selectedItemCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface *> selectedItems() const override { return selectedCells(); }
    // The parent test keeps a foreign item from being answered for by the row of the same number
    // in this list.
    bool isSelected(QAccessibleInterface *item) const override {
        return item && item->parent() == this && isRowSelected(indexOfChild(item));
    }
    // An item that is not from this list has index -1, which pick() refuses, so the answer is
    // false and nothing changes.
    bool select(QAccessibleInterface *item) override { return item && selectRow(indexOfChild(item)); }
    bool unselect(QAccessibleInterface *item) override { return item && unselectRow(indexOfChild(item)); }
    bool selectAll() override { return selectColumn(0); }
    bool clear() override { return unselectColumn(0); }
#endif
    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    QAccessibleInterface *child(int index) const override {
        return index < childCount() ? cells_.at(view(), index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        auto *cell = dynamic_cast<const ItemAccessible *>(child);
        return cell && cell->parent() == this ? cell->row() : -1;
    }
    // indexAt() expects viewport coordinates, so the screen position is mapped first. A point on
    // no cell, such as a gap between two, gives null.
    QAccessibleInterface *childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    QListView *view() const { return static_cast<QListView *>(widget()); }
    bool isPicked(int row) const { return view()->selectionModel()->isSelected(view()->model()->index(row, 0)); }
    // The rows are sorted because the selection model lists them by selection range: photos picked
    // as 7, then 2, are reported as 2, 7.
    QList<int> pickedRows() const {
        QList<int> rows;
        for (const QModelIndex &index : view()->selectionModel()->selectedIndexes()) rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Shared by selecting and unselecting. Other rows stay as they are, and repeating a call
    // changes nothing more, unlike a cell's Toggle. False means that the row is out of range or
    // the view disabled.
    bool pick(int row, QItemSelectionModel::SelectionFlag how) {
        if (row < 0 || row >= rowCount() || !view()->isEnabled()) return false;
        view()->selectionModel()->select(view()->model()->index(row, 0), how);
        return true;
    }
    mutable ItemCache<CellAccessible> cells_;
};

// A notice at the bottom of the window: a notification, named by its text.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

// The application, whose children are its windows as Qt lists them, and the menus that show:
// Qt leaves every popup out of the tree, though a menu says the application is its parent.
class ApplicationAccessible : public QAccessibleInterface {
public:
    bool isValid() const override { return qApp != nullptr; }
    QObject *object() const override { return qApp; }
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // The list is built anew for each question, so an index holds only until a window or menu
    // opens or closes.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override {
        const QObjectList all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // Windows are matched by their object. An interface without one, such as a list item,
        // gives -1, as children() holds no null.
        return child ? int(children().indexOf(child->object())) : -1;
    }
    QAccessibleInterface *focusChild() const override {
        // An open menu comes before the focus window, so that it is reported as the place of focus
        // while it shows.
        if (QWidget *popup = QApplication::activePopupWidget(); qobject_cast<QMenu *>(popup))
            return QAccessible::queryAccessibleInterface(popup);
        QWindow *focus = QGuiApplication::focusWindow();
        return focus ? focus->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QGuiApplication::applicationName();
        if (t == QAccessible::Description) return QGuiApplication::applicationVersion();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    static QObjectList children() {
        QObjectList list;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w->type() == Qt::Desktop) continue;
            QAccessibleInterface *root = w->accessibleRoot();
            // Children are looked up and compared by object, so a window without an accessible
            // root or an object behind it cannot be listed.
            if (!root || !root->object()) continue;
            // Of the popups, only a visible menu is kept. The popup of a combo box's list is left
            // out; its choices are reached through the combo box.
            if (w->type() == Qt::Popup && !(qobject_cast<QMenu *>(root->object()) && w->isVisible())) continue;
            list << root->object();
        }
        return list;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Tested first, because the application is no widget and the next test would turn it away.
    if (object && object == qApp) return new ApplicationAccessible;
    // Asked per class of the object's ancestry, most derived first, before Qt's own factory:
    // every button is taken here; other widgets (combo boxes, sliders, item views) stay Qt's.
    if (!object || !object->isWidgetType()) return nullptr;
    // A scroll bar is named for what it scrolls; Qt's own interface serves it.
    if (auto *bar = qobject_cast<QScrollBar *>(object); bar && bar->accessibleName().isEmpty()) {
        // Climbs to the nearest scroll area and stops there, named or not, so a bar does not take
        // the name of an area further out. The name is copied when the bar is first asked about; a
        // later change of the area's name does not reach it.
        for (QWidget *w = bar->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                if (!area->accessibleName().isEmpty()) bar->setAccessibleName(area->accessibleName());
                break;
            }
        return nullptr;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(object)) return new ButtonAccessible(b);
    // These classes are matched by name, and Qt asks again with each base class, so a subclass is
    // served too when its turn reaches "TapFrame".
    if (className == QLatin1String("TapFrame")) return new TapFrameAccessible(static_cast<TapFrame *>(object));
    if (className == QLatin1String("ResizeGrip")) return new GripAccessible(static_cast<ResizeGrip *>(object));
    // An editable combo box keeps Qt's interface, since ComboAccessible offers choices but no text
    // editing.
    if (auto *combo = qobject_cast<QComboBox *>(object); combo && !combo->isEditable())
        return new ComboAccessible(combo);
    // The static cast relies on PhotoListView deriving from QListView.
    if (className == QLatin1String("PhotoListView")) return new PhotoListAccessible(static_cast<QListView *>(object));
    // A notice is a plain widget, so its object name is what tells it apart. Renaming the object
    // would lose the notification role.
    if (className == QLatin1String("QWidget") && object->objectName() == QLatin1String("Notice"))
        return new NoticeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// Enter presses a focused button as Space does. In a dialog, Enter stays the dialog's: its
// default button, or the focused one that may be default.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    // Installed on the application, this sees the events of all its objects, so the cheap test of
    // the type comes first. Returning false lets an event go on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter carries KeypadModifier, which is masked out; with Ctrl, Shift or
        // another modifier the key is left alone.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *b = qobject_cast<QAbstractButton *>(watched);
        if (!b || !b->hasFocus() || !b->isEnabled() || qobject_cast<QDialog *>(b->window())) return false;
        // A held key presses once: its repeats are swallowed without a click. animateClick() shows
        // the button going down, as a press with Space would.
        if (!key->isAutoRepeat()) b->animateClick();
        return true;
    }
};

}  // namespace

// Clears the view's current cell when the focus leaves and brings it back when the focus returns.
// The filter is a child of the view, so it lives as long as the view and the pointer it holds
// stays good.
void currentCellOnlyWhileFocused(QAbstractItemView *view) {
    class Filter : public QObject {
    public:
        explicit Filter(QAbstractItemView *view) : QObject(view), view_(view) {}
        bool eventFilter(QObject *, QEvent *event) override {
            // Fetched at each event, because setting another model on the view replaces its
            // selection model.
            QItemSelectionModel *model = view_->selectionModel();
            if (!model) return false;
            if (event->type() == QEvent::FocusOut && model->currentIndex().isValid()) {
                kept_ = model->currentIndex();
                // NoUpdate moves the current cell without touching the selection, so what was
                // picked stays picked.
                model->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            } else if (event->type() == QEvent::FocusIn && kept_.isValid() && !model->currentIndex().isValid()) {
                // Runs before the view handles the focus itself, so the view already finds a
                // current cell. One set in the meantime, for example by a click, is not
                // overwritten.
                model->setCurrentIndex(kept_, QItemSelectionModel::NoUpdate);
            }
            return false;
        }

    private:
        QAbstractItemView *view_;
        // Persistent, so it follows its row when others are inserted or removed, and turns invalid
        // when that row goes; then nothing is restored.
        QPersistentModelIndex kept_;
    };
    view->installEventFilter(new Filter(view));
}

// Needs the application object to exist, since the key filter is installed on it and owned by it.
// Further calls do nothing, so neither the factory nor the filter is added twice.
void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Qt asks the factory installed last first and falls back to its own for a null answer, so
    // returning null leaves a widget with Qt's interface.
    QAccessible::installFactory(factory);
    qApp->installEventFilter(new EnterPresses(qApp));
}
