/*
 * Tells assistive technology what the application's buttons, tappable frames and resize grips are,
 * what state they are in and which actions they take. `installAccessibility` registers `factory`
 * with Qt, which asks it for an interface when a widget is queried; the interface then reads the
 * live widget on each call and keeps no copy of its state. Actions go through the widget's own
 * methods (click, tap, stepUp, stepDown), so the widget stays in charge of what they do.
 */
#include "app/accessibility.h"

#include "app/ui_kit.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Swaps each "&&" for a placeholder before single ampersands are dropped; otherwise both would go.
// "Cut && &Paste" ends as "Cut & Paste".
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

    // Tests run from special to general: a push button with a menu is a menu button even if
    // checkable, and a section toggle stays a plain button although it can be checked. Anything in
    // an exclusive set counts as a radio button, which takes in the navigation buttons, since they
    // set autoExclusive.
    QAccessible::Role role() const override {
        QAbstractButton *b = button();
        if (auto *pb = qobject_cast<QPushButton *>(b); pb && pb->menu()) return QAccessible::ButtonMenu;
        if (!b->isCheckable() || isExpander()) return QAccessible::Button;
        if (qobject_cast<QRadioButton *>(b) || b->autoExclusive() || (b->group() && b->group()->exclusive()))
            return QAccessible::RadioButton;
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<SwitchButton *>(b)) return QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        QAbstractButton *b = button();
        s.pressed = b->isDown();
        // An expander reports expanded or collapsed in place of checked, so its one checked flag
        // is not announced twice.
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
        // An accessible name set on the widget wins. The fallbacks are the label without
        // mnemonics, then the tooltip, which gives icon-only buttons a name.
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            s = withoutMnemonic(button()->text());
            if (s.isEmpty()) s = button()->toolTip();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << primaryAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override {
        if (name != primaryAction()) return QAccessibleWidget::doAction(name);
        if (!widget()->isEnabled()) return;
        if (auto *pb = qobject_cast<QPushButton *>(button()); pb && pb->menu())
            pb->showMenu();
        else
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    bool isExpander() const { return qobject_cast<SectionToggle *>(button()) != nullptr; }
    // `actionNames` and `doAction` both ask here, so the action offered is the one obeyed. A menu
    // button offers its menu even when checkable.
    QString primaryAction() const {
        if (role() == QAccessible::ButtonMenu) return showMenuAction();
        return button()->isCheckable() ? toggleAction() : pressAction();
    }
};

class TapFrameAccessible : public QAccessibleWidget {
public:
    // Objects connected to `tapped()` are reported as controlled by the frame. The text must match
    // the signal's signature.
    explicit TapFrameAccessible(TapFrame *f) : QAccessibleWidget(f, QAccessible::Button) { addControllingSignal("tapped()"); }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<TapFrame *>(widget())->tap();
        else
            QAccessibleWidget::doAction(name);
    }
};

class GripAccessible : public QAccessibleWidget {
public:
    explicit GripAccessible(ResizeGrip *g) : QAccessibleWidget(g, QAccessible::Grip) {}
    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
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

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Asked per class of the object's ancestry, most derived first, before Qt's own factory:
    // every button is taken here; other widgets (combo boxes, sliders, item views) stay Qt's.
    if (!object || !object->isWidgetType()) return nullptr;
    if (auto *b = qobject_cast<QAbstractButton *>(object)) return new ButtonAccessible(b);
    // The class name is compared as text, so renaming TapFrame or ResizeGrip must be repeated
    // here. A subclass still matches, because Qt also asks with the names of its base classes.
    if (className == QLatin1String("TapFrame")) return new TapFrameAccessible(static_cast<TapFrame *>(object));
    if (className == QLatin1String("ResizeGrip")) return new GripAccessible(static_cast<ResizeGrip *>(object));
    return nullptr;
}

}  // namespace

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}
