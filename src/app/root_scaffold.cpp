/*
 * Lays out the window as a title bar, a stack of three screens and a row of navigation buttons,
 * and keeps the three in step. A button that becomes checked calls selectDestination(), and
 * selectDestination() checks the button, so a choice by hand and one by code end in the same
 * state; the comparison with selectedIndex_ stops the circle. Icons, labels, buttons and stacked
 * pages share the indexes 0 to 2, so a change of order has to be made in all of them.
 */
#include "app/root_scaffold.h"

#include "features/main/presentation/main_screen.h"
#include "features/main/presentation/undo_flow.h"
#include "features/settings/application/app_settings_controller.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/workflows/presentation/workflow_library_screen.h"
#include "state/providers.h"
#include "utils/links.h"
#include "utils/tr.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/notices.h"
#include "utils/widgets/ui_kit.h"
#include "utils/widgets/web_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const kIcons[] = {"photo_library", "hub", "settings"};
}

NavigationButton::NavigationButton(const QString &label, const QString &iconName, QWidget *parent)
    : QAbstractButton(parent), iconName_(iconName) {
    setText(label);
    setCheckable(true);
    // Exclusive among the buttons of one parent: they all have to stay direct children of the
    // navigation bar, or two could be checked at once.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the chosen destination, the arrow keys the others (Qt takes Tab from the buttons
    // not chosen); every one can still be given the focus, by a click or a screen reader.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
}

QSize NavigationButton::sizeHint() const { return {96, 64}; }

void NavigationButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool selected = isChecked();
    // At the hinted width of 96 the pill covers x 16 to 80 and y 8 to 40. The 24 px icon at x 36,
    // y 12 shares its centre, and the label starts below it at y 42.
    const QRectF pill(width() / 2.0 - 32, 8, 64, 32);
    QColor pillColor = pal.color(QPalette::Highlight);
    if (selected) {
        pillColor.setAlphaF(0.22f);
        p.setPen(Qt::NoPen);
        p.setBrush(pillColor);
        p.drawRoundedRect(pill, 16, 16);
    } else if (underMouse()) {
        QColor hover = pal.color(QPalette::WindowText);
        hover.setAlphaF(0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(pill, 16, 16);
    }
    const QColor fg = selected ? pal.color(QPalette::WindowText) : pal.color(QPalette::PlaceholderText);
    const QPixmap icon = icons::tintedPixmap(iconName_, fg, 24, devicePixelRatioF());
    p.drawPixmap(QPointF(width() / 2.0 - 12, 12), icon);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QRectF(0, 42, width(), 18), Qt::AlignHCenter | Qt::AlignTop, text());
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // 2 px wider on each side, so the radius grows from 16 to 18 to keep the ring parallel to
        // the pill.
        p.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), 18, 18);
    }
}

const QStringList &RootScaffold::destinationLabels() {
    // Filled at the first call and kept, so a language chosen after that call does not change
    // these texts.
    static const QStringList labels{trc("RootScaffold", "Main"), trc("RootScaffold", "Workflows"),
                                    trc("RootScaffold", "Settings")};
    return labels;
}

RootScaffold::RootScaffold(Registry &registry, QWidget *parent) : QWidget(parent), registry_(registry) {
    setObjectName(QStringLiteral("RootScaffold"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("TopBar"));
    topBar->setAttribute(Qt::WA_StyledBackground, true);
    topBar->setFixedHeight(64);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(24, 8, 12, 8);
    title_ = new QLabel(topBar);
    title_->setObjectName(QStringLiteral("TopBarTitle"));
    docsButton_ = new QToolButton(topBar);
    docsButton_->setProperty("variant", QStringLiteral("icon"));
    docsButton_->setToolTip(tr("Open documentation"));
    docsButton_->setAccessibleName(tr("Open documentation"));
    docsButton_->setIconSize(QSize(24, 24));
    docsButton_->setCursor(Qt::PointingHandCursor);
    topLayout->addWidget(title_);
    topLayout->addStretch(1);
    topLayout->addWidget(docsButton_);
    root->addWidget(topBar);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(body);
    stack_->setObjectName(QStringLiteral("ScreenStack"));
    mainScreen_ = new MainScreen(registry_, true, stack_);
    workflowScreen_ = new WorkflowLibraryScreen(registry_, stack_);
    settingsScreen_ = new SettingsScreen(registry_, stack_);
    connect(settingsScreen_, &SettingsScreen::undoRequested, this,
            [this] { undoLastApply(registry_, settingsScreen_, true); });
    stack_->addWidget(mainScreen_);
    stack_->addWidget(workflowScreen_);
    stack_->addWidget(settingsScreen_);
    bodyLayout->addWidget(stack_);
    // Left out of the layout, so it takes no room from the screens.
    notices_ = new NoticeHost(body);
    root->addWidget(body, 1);

    auto *nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("NavigationBar"));
    nav->setAttribute(Qt::WA_StyledBackground, true);
    nav->setFixedHeight(76);
    auto *navLayout = new QHBoxLayout(nav);
    navLayout->setContentsMargins(8, 6, 8, 6);
    navLayout->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto *button = new NavigationButton(destinationLabels().at(i), QString::fromLatin1(kIcons[i]), nav);
        // However a destination is chosen (pointer, keyboard, accessibility), the page follows.
        // The focus, when it was in the screen that goes, comes to the destination's button
        // (toggled by a screen reader, it would be left in a hidden screen).
        connect(button, &QAbstractButton::toggled, this, [this, i, button](bool checked) {
            // The button that loses the choice emits toggled(false); only the one that gains it
            // switches the page.
            if (!checked) return;
            // Both are asked before the switch, because a screen that gets hidden loses its focus
            // and the current widget changes. With no focus widget at all, isAncestorOf() gives
            // false and the focus stays as it is.
            const QWidget *before = stack_->currentWidget();
            const bool focusInScreen = before->isAncestorOf(QApplication::focusWidget());
            selectDestination(i);
            if (focusInScreen && stack_->currentWidget() != before) button->setFocus(Qt::OtherFocusReason);
        });
        navButtons_.append(button);
        navLayout->addWidget(button);
        navLayout->addSpacing(24);
    }
    navLayout->addStretch(1);
    root->addWidget(nav);
    // The keys start in the screen: the documentation button comes last, after the navigation.
    QWidget::setTabOrder(navButtons_.last(), docsButton_);

    connect(docsButton_, &QToolButton::clicked, this,
            [this] { openExternalUrl(registry_.platform(), this, links::documentation); });
    connect(&registry_.get(appSettingsControllerProvider), &AppSettingsController::writeFailed, this,
            [this](const QString &message) { notices_->show({.text = message, .durationMs = 6000}); });

    // This runs the toggled handler, but selectDestination(0) finds selectedIndex_ already 0 and
    // returns early. The title is therefore set by hand below, and no destinationChanged is
    // emitted at start-up.
    navButtons_.first()->setChecked(true);
    title_->setText(title());
    refreshIcons();
}

QString RootScaffold::title() const { return destinationLabels().at(selectedIndex_); }

// An index outside 0 to 2 is ignored. Called from code with 2 while 0 is shown, setChecked() runs
// the toggled handler, which calls this method again; that inner call switches the page and emits
// destinationChanged. Back in the outer call, selectedIndex_ is already 2 and it returns, so the
// switch happens once.
void RootScaffold::selectDestination(int index) {
    if (index < 0 || index > 2) return;
    navButtons_.at(index)->setChecked(true);
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    stack_->setCurrentIndex(index);
    title_->setText(title());
    mainScreen_->setActive(index == 0);
    Q_EMIT destinationChanged(index);
}

void RootScaffold::closeEvent(QCloseEvent *event) {
    // The close is refused for now and left to the main screen. A close event that comes when no
    // apply is running takes the ordinary path below.
    if (mainScreen_->isApplying()) {
        mainScreen_->stopApplyAndClose();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void RootScaffold::changeEvent(QEvent *event) {
    // Only the first activation moves the focus: when the user comes back from another window, it
    // stays where it was.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !focusedOnce_) {
        focusedOnce_ = true;
        // Qt gives it to the first control of the chain outside the screens (the documentation
        // button, a destination): the keys start in the screen.
        if (!focusWidget() || !stack_->currentWidget()->isAncestorOf(focusWidget()))
            focusFirstControl(stack_->currentWidget());
    }
    // The documentation icon is a pixmap tinted with a palette colour, so it has to be made again
    // when the theme changes. The navigation buttons tint theirs on each paint and need no
    // refresh.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) refreshIcons();
    QWidget::changeEvent(event);
}

void RootScaffold::refreshIcons() {
    docsButton_->setIcon(icons::tinted(QStringLiteral("info"), palette().color(QPalette::PlaceholderText), 24));
}
