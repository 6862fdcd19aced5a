/*
 * Holds the colour schemes and turns a scheme into the two things Qt widgets draw with, a QPalette
 * and a style sheet. A scheme comes from the fixed light and dark tables or from deriveDark, which
 * works out the open roles of the two coloured presets with blend; schemeFor picks among them. The
 * scheme in use lives in one static object behind current and setCurrent, and it starts as the
 * light one. Setting it only stores it: palette and styleSheet work from the scheme they are
 * given, and their results still have to be applied to the application.
 */
#include "utils/widgets/theme.h"

#include "utils/widgets/icons.h"

#include <QDir>
#include <QFileInfo>

namespace theme {
namespace {

// Takes "#RRGGBB" text. QColor makes an invalid colour of text it cannot parse, so a typing slip
// in the tables below is not caught at build time.
QColor hex(const char *s) { return QColor(QString::fromLatin1(s)); }

// Fills the roles that the fixed dark schemes leave open from the listed ones.
ColorScheme deriveDark(QColor primary, QColor onPrimary, QColor secondary, QColor onSecondary, QColor surface,
                       QColor onSurface, QColor highest, QColor error, QColor onError, QColor background,
                       QColor onBackground, QColor window) {
    // The last argument of blend is the share of its first colour. Containers mix an accent into
    // the surface and their text roles mix the same accent with white, so the text comes out
    // lighter than its container as long as the surface passed in is dark.
    const QColor white(Qt::white), black(Qt::black);
    ColorScheme s;
    s.dark = true;
    s.primary = primary;
    s.onPrimary = onPrimary;
    // For navyBlue the red channel is 147 in primary and 26 in surface, so the container gets 147
    // * 0.32 + 26 * 0.68, about 65: a muted tint of the accent.
    s.primaryContainer = blend(primary, surface, 0.32);
    s.onPrimaryContainer = blend(primary, white, 0.45);
    s.secondary = secondary;
    s.onSecondary = onSecondary;
    s.secondaryContainer = blend(secondary, surface, 0.25);
    s.onSecondaryContainer = blend(secondary, white, 0.4);
    // The callers pass no third accent, so the tertiary roles repeat the secondary ones. The
    // container pair is copied from s, which is why it must come after the secondary containers
    // are set.
    s.tertiary = secondary;
    s.onTertiary = onSecondary;
    s.tertiaryContainer = s.secondaryContainer;
    s.onTertiaryContainer = s.onSecondaryContainer;
    s.error = error;
    s.onError = onError;
    s.errorContainer = blend(error, surface, 0.3);
    s.onErrorContainer = blend(error, white, 0.35);
    s.surface = surface;
    s.onSurface = onSurface;
    s.surfaceVariant = highest;
    // This role, outline and outlineVariant all fade onSurface towards the surface, keeping 75%,
    // 55% and 25% of it, so text stays stronger than borders and borders stronger than dividers.
    s.onSurfaceVariant = blend(onSurface, surface, 0.75);
    // The container levels climb from below the surface up to highest. With navyBlue's red
    // channel, surface 26 and highest 35, this one is about 18, and the next three are about 28,
    // 31 and 33 before highest itself.
    s.surfaceContainerLowest = blend(surface, black, 0.7);
    s.surfaceContainerLow = blend(highest, surface, 0.25);
    s.surfaceContainer = blend(highest, surface, 0.5);
    s.surfaceContainerHigh = blend(highest, surface, 0.75);
    s.surfaceContainerHighest = highest;
    s.outline = blend(onSurface, surface, 0.55);
    s.outlineVariant = blend(onSurface, surface, 0.25);
    // The inverse roles swap surface and text, giving a light panel in a dark scheme. The accent
    // is therefore darkened with black, to stay readable on it.
    s.inverseSurface = onSurface;
    s.inverseOnSurface = surface;
    s.inversePrimary = blend(primary, black, 0.55);
    s.background = background;
    s.onBackground = onBackground;
    // Kept apart from background: the style sheet and the palette paint the window with this role,
    // and neither of them reads background.
    s.windowBackground = window;
    return s;
}

}  // namespace

// Mixes each channel linearly, with t as the share of a: 1 gives a, 0 gives b, and black over
// white at 0.25 gives a channel value of 0.75. Keep t between 0 and 1. Alpha is not mixed, so the
// result is opaque even if an input is not.
QColor blend(const QColor &a, const QColor &b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * t + b.redF() * (1 - t)),
                            static_cast<float>(a.greenF() * t + b.greenF() * (1 - t)),
                            static_cast<float>(a.blueF() * t + b.blueF() * (1 - t)));
}

namespace {
ColorScheme &currentScheme() {
    // Built on the first call rather than at program start, so the order in which static objects
    // are set up does not matter. Until setCurrent is called, readers get the light scheme.
    static ColorScheme scheme = buildColorScheme(false);
    return scheme;
}
}  // namespace

// Returns a reference to the shared object, not a snapshot: code that holds on to it sees the new
// colours after setCurrent. Copy the scheme if the old values are still needed.
const ColorScheme &current() { return currentScheme(); }
// Overwrites the shared object in place. Widgets already styled keep their look until a new
// palette and style sheet are set on them.
void setCurrent(const ColorScheme &scheme) { currentScheme() = scheme; }

// Both branches assign the same roles, and deriveDark assigns them too. A role added to
// ColorScheme needs a value in all three places, or some presets would be left with whatever the
// struct starts with.
ColorScheme buildColorScheme(bool dark) {
    ColorScheme s;
    s.dark = dark;
    // Tonal-spot scheme of the seed #3B5BDB, computed once.
    if (!dark) {
        // These values are literals, so changing the seed colour named above has no effect by
        // itself; both tables would have to be worked out again.
        s.primary = hex("#4F5B92");
        s.onPrimary = hex("#FFFFFF");
        s.primaryContainer = hex("#DDE1FF");
        s.onPrimaryContainer = hex("#374379");
        s.secondary = hex("#5A5D72");
        s.onSecondary = hex("#FFFFFF");
        s.secondaryContainer = hex("#DFE1F9");
        s.onSecondaryContainer = hex("#424659");
        s.tertiary = hex("#76546E");
        s.onTertiary = hex("#FFFFFF");
        s.tertiaryContainer = hex("#FFD7F3");
        s.onTertiaryContainer = hex("#5C3D56");
        s.error = hex("#BA1A1A");
        s.onError = hex("#FFFFFF");
        s.errorContainer = hex("#FFDAD6");
        s.onErrorContainer = hex("#93000A");
        s.surface = hex("#FBF8FF");
        s.onSurface = hex("#1B1B21");
        s.surfaceVariant = hex("#E2E1EC");
        s.onSurfaceVariant = hex("#45464F");
        s.surfaceContainerLowest = hex("#FFFFFF");
        s.surfaceContainerLow = hex("#F5F2FA");
        s.surfaceContainer = hex("#EFEDF4");
        s.surfaceContainerHigh = hex("#E9E7EF");
        s.surfaceContainerHighest = hex("#E3E1E9");
        s.outline = hex("#767680");
        s.outlineVariant = hex("#C6C5D0");
        s.inverseSurface = hex("#303036");
        s.inverseOnSurface = hex("#F2F0F7");
        s.inversePrimary = hex("#B8C3FF");
        s.background = hex("#FBF8FF");
        s.onBackground = hex("#1B1B21");
        // Slightly different from surface, so that panels using the surface roles stand out from
        // the window. The dark table does the same.
        s.windowBackground = hex("#F8FAFF");
    } else {
        // The dark table mirrors the light one: its primary is the light inversePrimary and the
        // other way round, and each accent's container and text on that container trade places. A
        // change to one of these colours in one table usually calls for the matching change in the
        // other.
        s.primary = hex("#B8C3FF");
        s.onPrimary = hex("#202C61");
        s.primaryContainer = hex("#374379");
        s.onPrimaryContainer = hex("#DDE1FF");
        s.secondary = hex("#C3C5DD");
        s.onSecondary = hex("#2C2F42");
        s.secondaryContainer = hex("#424659");
        s.onSecondaryContainer = hex("#DFE1F9");
        s.tertiary = hex("#E4BAD9");
        s.onTertiary = hex("#44273E");
        s.tertiaryContainer = hex("#5C3D56");
        s.onTertiaryContainer = hex("#FFD7F3");
        s.error = hex("#FFB4AB");
        s.onError = hex("#690005");
        s.errorContainer = hex("#93000A");
        s.onErrorContainer = hex("#FFDAD6");
        s.surface = hex("#121318");
        s.onSurface = hex("#E3E1E9");
        s.surfaceVariant = hex("#45464F");
        s.onSurfaceVariant = hex("#C6C5D0");
        s.surfaceContainerLowest = hex("#0D0E13");
        s.surfaceContainerLow = hex("#1B1B21");
        s.surfaceContainer = hex("#1F1F25");
        s.surfaceContainerHigh = hex("#292A2F");
        s.surfaceContainerHighest = hex("#34343A");
        s.outline = hex("#90909A");
        s.outlineVariant = hex("#45464F");
        s.inverseSurface = hex("#E3E1E9");
        s.inverseOnSurface = hex("#303036");
        s.inversePrimary = hex("#4F5B92");
        s.background = hex("#121318");
        s.onBackground = hex("#E3E1E9");
        s.windowBackground = hex("#0B0F17");
    }
    return s;
}

ColorScheme navyBlue() {
    // The twelve arguments are all QColor and matched by position only, so two swapped ones still
    // compile. The order is primary, onPrimary, secondary, onSecondary, surface, onSurface,
    // highest, error, onError, background, onBackground, window.
    return deriveDark(hex("#93B4FF"), hex("#0F1C33"), hex("#A8C1FF"), hex("#0E1A30"), hex("#1A2940"), hex("#E6EDFF"),
                      hex("#233754"), hex("#CF6679"), hex("#000000"), hex("#121212"), hex("#FFFFFF"), hex("#1B2B44"));
}

ColorScheme charcoalGray() {
    // Same argument order as navyBlue, with the same error and background pairs; the accents,
    // surfaces and window colour are what set the two apart.
    return deriveDark(hex("#D0D4DB"), hex("#2A2E34"), hex("#BBC0C8"), hex("#2B2F35"), hex("#323841"), hex("#F0F2F5"),
                      hex("#3D444E"), hex("#CF6679"), hex("#000000"), hex("#121212"), hex("#FFFFFF"), hex("#363C46"));
}

ColorScheme schemeFor(AppThemePreset preset, bool systemIsDark) {
    // systemIsDark counts only for the system preset; the others ignore it. With no default label,
    // compilers can warn when a new preset is not handled here, and a value that matches no case
    // ends up following the system as well.
    switch (preset) {
        case AppThemePreset::light: return buildColorScheme(false);
        case AppThemePreset::dark: return buildColorScheme(true);
        case AppThemePreset::navyBlue: return navyBlue();
        case AppThemePreset::charcoalGray: return charcoalGray();
        case AppThemePreset::system: break;
    }
    return buildColorScheme(systemIsDark);
}

QPalette palette(const ColorScheme &s) {
    QPalette p;
    // setColor without a group sets the active, inactive and disabled groups together, so the
    // disabled overrides at the end must stay after these calls or they would be overwritten.
    p.setColor(QPalette::Window, s.windowBackground);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Button, s.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    // NoticeHost tints its close icon with this role, relying on the notice panel having the same
    // inverseSurface background as a tooltip. Changing the pair here without the style sheet's
    // notice rules could make that icon hard to see.
    p.setColor(QPalette::ToolTipText, s.inverseOnSurface);
    p.setColor(QPalette::Light, s.surfaceContainerHighest);
    p.setColor(QPalette::Midlight, s.surfaceContainerHigh);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Mixed into the surface instead of made translucent. In the dark scheme the red channel is
    // 227 * 0.38 + 18 * 0.62, about 97: visible, but well below normal text. styleSheet uses the
    // same share for disabled buttons.
    const QColor disabled = blend(s.onSurface, s.surface, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

namespace {

// A style sheet names images by file: the tinted icon is written once per colour.
QString tintedIconFile(const QString &name, const QColor &color) {
    // The colour is part of the file name, without its "#", which would start a fragment in a URL.
    // The check mark in the dark scheme's onPrimary gives a name ending in check-202c61.png, so
    // schemes with different colours never share a file.
    const QString path = QDir::temp().filePath(QStringLiteral("brantlow-%1-%2.png").arg(name, color.name().mid(1)));
    // A file already there is used as it is, even from an earlier run. It is drawn at 40 pixels,
    // more than the 20 and 16 pixels at which the style sheet shows the arrow and the check box,
    // so it is scaled down rather than up.
    if (!QFileInfo::exists(path)) icons::tintedPixmap(name, color, 40).save(path);
    return path;
}

}  // namespace

QString styleSheet(const ColorScheme &s) {
    // HexRgb drops alpha, so each colour reaches the style sheet as an opaque "#rrggbb".
    auto c = [](const QColor &col) { return col.name(QColor::HexRgb); };
    // The disabled fill and text are both shares of onSurface over the surface, 12% and 38%, which
    // keeps the text distinguishable from the fill in light and dark schemes alike.
    const QColor disabledBg = blend(s.onSurface, s.surface, 0.12);
    const QColor disabledFg = blend(s.onSurface, s.surface, 0.38);
    // At equal specificity the later rule wins, so the focus rules stand near the end. A thicker
    // focus border is paid for with less padding, so that nothing shifts: a filled button goes
    // from 9px padding and no border to 7px and 2px, and an outlined one from 9 + 1 to 8 + 2.
    // Change a padding together with its focus rule. Selectors such as [variant="text"] read
    // dynamic properties; a widget whose property changes after it has been styled must be
    // polished again to pick up the new rule.
    QString css = QStringLiteral(R"css(
QWidget { color: @onSurface; font-size: 14px; }
QWidget#RootScaffold, QStackedWidget#ScreenStack, QWidget#ScreenPage { background: @window; }
QWidget#TopBar { background: @window; }
QLabel#TopBarTitle { font-size: 22px; color: @onSurface; }
QWidget#NavigationBar { background: @surfaceContainer; }
QLabel[role="headline"] { font-size: 28px; color: @onSurface; }
QLabel[role="title"] { font-size: 16px; font-weight: 500; color: @onSurface; }
QLabel[role="supporting"] { color: @onSurfaceVariant; }
QToolButton[variant="icon"] { background: transparent; border: none; border-radius: 20px; padding: 8px; }
QToolButton[variant="icon"]:hover { background: @hoverOnSurface; }
QToolButton[variant="icon"]:pressed { background: @pressOnSurface; }
QPushButton { border-radius: 20px; padding: 9px 24px; font-weight: 500; border: none; min-height: 22px; }
QPushButton, QPushButton[variant="filled"] { background: @primary; color: @onPrimary; }
QPushButton:hover, QPushButton[variant="filled"]:hover { background: @primaryHover; }
QPushButton[variant="tonal"] { background: @secondaryContainer; color: @onSecondaryContainer; }
QPushButton[variant="tonal"]:hover { background: @secondaryContainerHover; }
QPushButton[variant="outlined"] { background: transparent; color: @primary; border: 1px solid @outline; }
QPushButton[variant="outlined"]:hover { background: @hoverPrimary; }
QPushButton[variant="text"] { background: transparent; color: @primary; padding: 9px 12px; }
QPushButton[variant="text"]:hover { background: @hoverPrimary; }
QPushButton:disabled { background: @disabledBg; color: @disabledFg; border: none; }
QFrame[card="true"] { background: @surfaceContainerLow; border: 1px solid @outlineVariant; border-radius: 12px; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox {
  background: @surfaceContainerHighest; color: @onSurface; border: none;
  border-bottom: 1px solid @onSurfaceVariant; border-top-left-radius: 4px; border-top-right-radius: 4px;
  padding: 8px 12px; selection-background-color: @primary; selection-color: @onPrimary; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border-bottom: 2px solid @primary; }
QComboBox QAbstractItemView { background: @surfaceContainer; color: @onSurface; border: none;
  selection-background-color: @secondaryContainer; selection-color: @onSecondaryContainer; }
QMenu { background: @surfaceContainer; color: @onSurface; border-radius: 4px; padding: 8px 0; }
QMenu::item { padding: 8px 24px; }
QMenu::item:selected { background: @hoverOnSurfaceStrong; }
QToolTip { background: @inverseSurface; color: @inverseOnSurface; border: none; border-radius: 4px; padding: 4px 8px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical, QScrollBar::handle:horizontal { background: @outlineVariant; border-radius: 3px; min-height: 24px; min-width: 24px; }
QScrollBar::handle:hover { background: @outline; }
QScrollBar[idle="true"]::handle:vertical { background: transparent; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QCheckBox { spacing: 10px; outline: none; }
QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid @outline; border-radius: 3px; background: transparent; }
QCheckBox::indicator:hover { background: @hoverOnSurface; }
QCheckBox::indicator:checked { border-color: @primary; background: @primary; image: url(@checkIcon); }
QCheckBox::indicator:focus { border-color: @focusRing; }
QCheckBox::indicator:checked:focus { border-color: @focusRing; }
QDialog { background: @surfaceContainerHigh; }
QWidget#Notice { background: @inverseSurface; border-radius: 4px; }
QWidget#Notice QLabel { color: @inverseOnSurface; }
QWidget#Notice QPushButton { background: transparent; color: @inversePrimary; padding: 6px 12px; }
QWidget#Notice QPushButton:hover { background: @hoverInverse; }
QWidget#Notice QToolButton { background: transparent; border: none; }
QWidget#MainScreen, QWidget#WorkflowLibraryScreen, QWidget#SettingsScreen { background: @window; }
QFrame[panel="true"] { background: @surfaceContainerLow; border: 1px solid @outlineVariant; border-radius: 16px; }
QFrame[outlined="true"] { background: @window; border: 1px solid @outlineVariant; border-radius: 16px; }
QFrame[chip="true"] { background: transparent; border: 1px solid @outlineVariant; border-radius: 8px; }
QFrame[chip="true"] QLabel { font-size: 13px; background: transparent; border: none; }
QFrame[errorNotice="true"] { background: @errorContainer; border-radius: 12px; }
QFrame[errorNotice="true"] QLabel { color: @onErrorContainer; background: transparent; }
QFrame[errorNotice="true"] QPushButton { color: @onErrorContainer; background: transparent; padding: 6px 12px; }
QFrame[errorNotice="true"] QPushButton:hover { background: @errorHover; }
QToolButton[variant="tonalIcon"] { background: @secondaryContainer; border: none; border-radius: 20px; padding: 8px; }
QToolButton[variant="tonalIcon"]:hover { background: @secondaryContainerHover; }
QToolButton[variant="tonalIcon"]:disabled { background: @disabledBg; }
QPushButton[segment] { background: transparent; color: @onSurface; border: 1px solid @outline; border-radius: 0;
  padding: 7px 16px; font-weight: 500; }
QPushButton[segment]:hover { background: @hoverOnSurface; }
QPushButton[segment="first"] { border-top-left-radius: 18px; border-bottom-left-radius: 18px; border-right: none; }
QPushButton[segment="middle"] { border-right: none; }
QPushButton[segment="last"] { border-top-right-radius: 18px; border-bottom-right-radius: 18px; }
QPushButton[segment="only"] { border-radius: 18px; }
QPushButton[segment]:checked { background: @secondaryContainer; color: @onSecondaryContainer; }
QLabel[role="small"] { font-size: 12px; }
QLabel[role="muted"] { font-size: 12px; color: @onSurfaceVariant; }
QSlider { outline: none; }
QSlider::groove:horizontal { height: 4px; background: @outline; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @primary; border-radius: 2px; }
QSlider::handle:horizontal { background: @primary; width: 18px; height: 18px; margin: -7px 0; border-radius: 9px; }
QTreeWidget#MetadataList { background: transparent; border: none; outline: none; }
QTreeWidget#MetadataList::item { padding: 2px 0; }
QComboBox { padding-right: 32px; border: 1px solid @outline; border-radius: 4px; padding-top: 7px; padding-bottom: 7px; outline: none; }
QComboBox:focus { border: 2px solid @primary; padding: 6px 31px 6px 11px; }
QComboBox::drop-down { border: none; background: transparent; width: 32px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(@arrowIcon); width: 20px; height: 20px; }
QListView#PhotoView { background: transparent; border: none; }
QFrame[raised="true"] { background: @surfaceContainer; border: 1px solid @outlineVariant; border-radius: 16px; }
QFrame[divider="true"] { background: @outlineVariant; border: none; max-height: 1px; }
QLabel[role="newName"] { font-size: 12px; font-weight: 600; }
QLabel[role="code"] { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; color: @onSurfaceVariant; }
QLabel[role="error"] { font-size: 12px; color: @error; }
QLabel[role="captured"] { font-size: 24px; color: @primary; }
QScrollArea[outlinedBox="true"] { border: 1px solid @outlineVariant; border-radius: 8px; }
QFrame[sample="true"] { background: @secondaryContainer; border: none; border-radius: 12px; }
QFrame[sample="true"] QLabel { color: @onSecondaryContainer; background: transparent; }
QFrame[chip="true"][compact="true"] { border-radius: 6px; }
QFrame[chip="true"][compact="true"] QLabel { font-size: 12px; }
QPushButton[variant="filterChip"] { background: transparent; color: @onSurfaceVariant; border: 1px solid @outline;
  border-radius: 8px; padding: 6px 12px; }
QPushButton[variant="filterChip"]:checked { background: @secondaryContainer; color: @onSecondaryContainer; border: none; }
QFrame[card="true"] QLabel { background: transparent; border: none; }
QFrame[card="true"] QFrame[chip="true"] { background: transparent; }
QLabel[role="dialogTitle"] { font-size: 22px; color: @onSurface; }
QProgressBar { background: @surfaceContainerHighest; border: none; border-radius: 2px; }
QProgressBar::chunk { background: @primary; border-radius: 2px; }
QScrollArea { background: transparent; }
QScrollArea > QWidget > QWidget { background: transparent; }
QPushButton, QToolButton, QListView#PhotoView { outline: none; }
QPushButton:focus { border: 2px solid @focusRing; padding: 7px 22px; }
QPushButton[variant="text"]:focus { padding: 7px 10px; }
QPushButton[variant="outlined"]:focus { padding: 8px 23px; }
QPushButton[segment]:focus { border: 2px solid @focusRing; padding: 6px 15px; }
QPushButton[variant="filterChip"]:focus { padding: 5px 11px; }
QToolButton[variant="icon"]:focus, QToolButton[variant="tonalIcon"]:focus { border: 2px solid @focusRing; padding: 6px; }
QFrame[card="true"]:focus { border: 2px solid @focusRing; }
QSlider:focus { background: @hoverOnSurface; border-radius: 6px; }
)css");
    // Hover and pressed colours are worked out in advance as opaque mixes, so each suits one
    // particular background: @hoverOnSurface assumes the window, @hoverOnSurfaceStrong a menu,
    // @hoverInverse a notice. In the light scheme @primaryHover has a red channel of 255 * 0.08 +
    // 79 * 0.92, about 93 against 79 at rest.
    auto overlay = [&](const QColor &fg, const QColor &bg, double a) { return c(blend(fg, bg, a)); };
    // The order matters, because replacement is plain text search: a name that begins with another
    // name must come before it. If @primary came first, @primaryHover would turn into
    // "#4f5b92Hover", which is no colour. Put a new name ahead of any shorter one it starts with,
    // as @surfaceContainerLowest stands before @surfaceContainerLow and that before
    // @surfaceContainer.
    const std::pair<const char *, QString> vars[] = {
        {"@window", c(s.windowBackground)},
        {"@onSurfaceVariant", c(s.onSurfaceVariant)},
        {"@onSurface", c(s.onSurface)},
        {"@surfaceContainerLowest", c(s.surfaceContainerLowest)},
        {"@surfaceContainerLow", c(s.surfaceContainerLow)},
        {"@surfaceContainerHighest", c(s.surfaceContainerHighest)},
        {"@surfaceContainerHigh", c(s.surfaceContainerHigh)},
        {"@surfaceContainer", c(s.surfaceContainer)},
        {"@outlineVariant", c(s.outlineVariant)},
        {"@outline", c(s.outline)},
        {"@primaryHover", overlay(s.onPrimary, s.primary, 0.08)},
        {"@onPrimary", c(s.onPrimary)},
        {"@primary", c(s.primary)},
        {"@secondaryContainerHover", overlay(s.onSecondaryContainer, s.secondaryContainer, 0.08)},
        {"@onSecondaryContainer", c(s.onSecondaryContainer)},
        {"@secondaryContainer", c(s.secondaryContainer)},
        {"@hoverOnSurfaceStrong", overlay(s.onSurface, s.surfaceContainer, 0.12)},
        {"@hoverOnSurface", overlay(s.onSurface, s.windowBackground, 0.08)},
        {"@pressOnSurface", overlay(s.onSurface, s.windowBackground, 0.12)},
        {"@focusRing", c(s.onSurface)},
        {"@hoverPrimary", overlay(s.primary, s.windowBackground, 0.08)},
        {"@hoverInverse", overlay(s.inversePrimary, s.inverseSurface, 0.12)},
        {"@inverseSurface", c(s.inverseSurface)},
        {"@inverseOnSurface", c(s.inverseOnSurface)},
        {"@inversePrimary", c(s.inversePrimary)},
        {"@disabledBg", c(disabledBg)},
        {"@onErrorContainer", c(s.onErrorContainer)},
        {"@errorContainer", c(s.errorContainer)},
        {"@errorHover", overlay(s.onErrorContainer, s.errorContainer, 0.1)},
        {"@error", c(s.error)},  // after the longer names that begin with it
        {"@disabledFg", c(disabledFg)},
    };
    // Runs once per entry over the whole sheet, in array order. A placeholder with no entry stays
    // in the text as written, so a new one in the sheet needs a line in the table.
    for (const auto &[name, value] : vars) css.replace(QLatin1String(name), value);
    // Building the sheet may write image files, since url() needs a path. QDir returns it with
    // forward slashes, as a style sheet expects on every platform.
    css.replace(QLatin1String("@arrowIcon"), tintedIconFile(QStringLiteral("arrow_drop_down"), s.onSurfaceVariant));
    // Drawn in onPrimary because a checked indicator is filled with primary.
    css.replace(QLatin1String("@checkIcon"), tintedIconFile(QStringLiteral("check"), s.onPrimary));
    return css;
}

}  // namespace theme
