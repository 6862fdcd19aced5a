/*
 * Builds the cards that stand for metadata templates and rename rules, and lays such cards out in
 * a grid. Both card functions start from the same tappable frame and header row, then add their
 * own body. The cards change no data themselves: a star click goes to toggleFavorite, and a tap or
 * menu entry goes to act. CardGrid owns the cards it is given and sets their geometry by hand,
 * after a new set and after a resize.
 */
#include "features/workflows/presentation/library_cards.h"

#include "utils/rename_pattern.h"
#include "utils/tr.h"
#include "utils/widgets/icons.h"
#include "utils/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Action = CardAction;

// Fixed, because the grid derives row positions from it: the third row starts at 2 * (164 + 12) =
// 352.
constexpr int kCardHeight = 164;
constexpr int kMaxCardWidth = 440;
constexpr int kGap = 12;

// The lambda keeps its own copy of act, since the reference passed in need not outlive this call.
TapFrame *itemCard(const QString &name, const std::function<void(CardAction)> &act, QWidget *parent) {
    auto *card = new TapFrame(parent);
    card->setProperty("card", true);
    card->setFixedHeight(kCardHeight);
    card->setAccessibleName(name);
    card->setAccessibleDescription(trc("LibraryCards", "Edit"));
    QObject::connect(card, &TapFrame::tapped, card, [act] { act(CardAction::edit); });
    return card;
}

// The top row of a card: the favourite button, the name, the item menu.
QHBoxLayout *cardHeader(QWidget *card, const QString &name, bool favorite, std::function<void()> toggleFavorite,
                        std::function<void(CardAction)> act) {
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    const QString tip = favorite ? trc("LibraryCards", "Remove favorite") : trc("LibraryCards", "Mark favorite");
    QToolButton *star = iconButton(QStringLiteral("star"), tip, card, 20);
    star->setObjectName(QStringLiteral("FavoriteButton"));
    // The plain button is replaced before anything is connected or laid out, so the code below
    // works with whichever one is left. Both carry the same object name, so a lookup finds the
    // button in either state.
    if (favorite) {
        // A filled amber star in every theme.
        auto *filled = new QToolButton(card);
        filled->setProperty("variant", QStringLiteral("icon"));
        filled->setToolTip(tip);
        filled->setAccessibleName(tip);
        filled->setObjectName(QStringLiteral("FavoriteButton"));
        filled->setCursor(Qt::PointingHandCursor);
        filled->setIcon(icons::tinted(QStringLiteral("star-fill"), QColor(0xF5, 0xA6, 0x23), 20));
        filled->setIconSize(QSize(20, 20));
        delete star;
        star = filled;
    }
    // A click does not redraw the star; the new state shows when the card is built again with the
    // other favorite value.
    QObject::connect(star, &QToolButton::clicked, card, std::move(toggleFavorite));
    auto *title = new ElidedLabel(name, card);
    title->setProperty("role", QStringLiteral("title"));
    QToolButton *more = iconButton(QStringLiteral("more_vert"), trc("LibraryCards", "More actions"), card, 20);
    more->setObjectName(QStringLiteral("MoreActions"));
    QObject::connect(more, &QToolButton::clicked, card, [more, act] {
        // Opened without waiting for it (a screen reader's Press returns at once); its items act.
        auto *menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("ItemMenu"));
        // A new menu is built for each click; without this attribute the closed ones would pile up
        // under the button until the card goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const ColorScheme &s = theme::current();
        const std::pair<QString, std::pair<const char *, Action>> entries[] = {
            {trc("LibraryCards", "Edit"), {"edit", CardAction::edit}},
            {trc("LibraryCards", "Duplicate"), {"content_copy", CardAction::duplicate}},
            {trc("LibraryCards", "Export"), {"share", CardAction::exportItem}},
            {trc("LibraryCards", "Set as Default"), {"check_circle", CardAction::setDefault}}};
        for (const auto &[text, rest] : entries) {
            QAction *a = menu->addAction(icons::tinted(QString::fromLatin1(rest.first), s.onSurface, 18), text);
            // The action travels as an int in the entry's data and is cast back when the entry is
            // chosen, so the order of the entries is free to change.
            a->setData(int(rest.second));
        }
        menu->addSeparator();
        menu->addAction(icons::tinted(QStringLiteral("delete"), s.onSurface, 18), trc("LibraryCards", "Delete"))
            ->setData(int(CardAction::remove));
        // An item acts once the menu's call is answered (Export opens a file dialog of its own loop).
        QObject::connect(menu, &QMenu::triggered, more, [act, more](QAction *chosen) {
            // The choice is read now, because the menu deletes itself and its entries after
            // closing. With the button as context, a card deleted before the timer fires drops the
            // action.
            QTimer::singleShot(0, more, [act, chosen = CardAction(chosen->data().toInt())] { act(chosen); });
        });
        menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    });
    row->addWidget(star);
    row->addWidget(title, 1);
    row->addWidget(more);
    return row;
}

// The icon is set a second time to give it the primary colour; a chip without an icon skips that
// step.
Chip *compactChip(const QString &text, QWidget *parent, const QString &icon = {}) {
    auto *chip = new Chip(icon, text, parent);
    chip->setProperty("compact", true);
    if (!icon.isEmpty()) chip->setIcon(icon, &ColorScheme::primary);
    return chip;
}

}  // namespace

QWidget *templateCard(const MetadataTemplate &t, bool isDefault, std::function<void()> toggleFavorite,
                      std::function<void(CardAction)> act, QWidget *parent) {
    auto *card = itemCard(t.name(), act, parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    layout->addLayout(cardHeader(card, t.name(), t.isFavorite(), std::move(toggleFavorite), act));
    layout->addWidget(label(trc("LibraryCards", "%n metadata field(s)", nullptr, int(t.fields().size())),
                            QStringLiteral("muted"), card));
    layout->addStretch(1);
    auto *chips = new QWidget(card);
    auto *flow = new FlowLayout(chips, 6, 6);
    if (isDefault) flow->addWidget(compactChip(trc("LibraryCards", "Default"), chips, QStringLiteral("check_circle")));
    const QStringList keys = t.fields().keys();
    if (keys.isEmpty()) flow->addWidget(compactChip(trc("LibraryCards", "No fields yet"), chips));
    // At most four names are shown and the rest become a number: six fields give four chips and
    // "+2", four fields give no such chip.
    for (const QString &key : keys.mid(0, 4)) flow->addWidget(compactChip(key, chips));
    if (keys.size() > 4) flow->addWidget(compactChip(QStringLiteral("+%1").arg(keys.size() - 4), chips));
    layout->addWidget(chips);
    return card;
}

QWidget *ruleCard(const RenameConvention &c, bool isDefault, std::function<void()> toggleFavorite,
                  std::function<void(CardAction)> act, QWidget *parent) {
    auto *card = itemCard(c.name(), act, parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    layout->addLayout(cardHeader(card, c.name(), c.isFavorite(), std::move(toggleFavorite), act));
    auto *pattern = new ElidedLabel(c.pattern(), card);
    pattern->setProperty("role", QStringLiteral("code"));
    layout->addWidget(pattern);
    if (!c.folderPattern().isEmpty()) {
        auto *folders = new ElidedLabel(trc("LibraryCards", "Folders: %1").arg(c.folderPattern()), card);
        folders->setObjectName(QStringLiteral("FolderPattern"));
        folders->setProperty("role", QStringLiteral("code"));
        layout->addWidget(folders);
    }
    if (isDefault) {
        layout->addSpacing(2);
        auto *row = new QHBoxLayout;
        row->addWidget(compactChip(trc("LibraryCards", "Default"), card, QStringLiteral("check_circle")));
        row->addStretch(1);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    auto *sample = new QFrame(card);
    sample->setProperty("sample", true);
    auto *sampleLayout = new QHBoxLayout(sample);
    sampleLayout->setContentsMargins(10, 10, 10, 10);
    sampleLayout->setSpacing(8);
    auto *arrow = new QLabel(sample);
    setThemedIcon(arrow, QStringLiteral("arrow_forward"), 16, &ColorScheme::primary);
    // The sample uses sequence number 1 and the shared sample data. An empty folder result adds no
    // slash, so the name then stands alone.
    const QString folder = applyFolderPattern(c.folderPattern(), rename_samples::date(0), QStringLiteral("Sample"), 1,
                                              rename_samples::metadata());
    auto *name = new ElidedLabel((folder.isEmpty() ? QString() : folder + u'/') +
                                     applyRenamePattern(c.pattern(), rename_samples::date(0), QStringLiteral("Sample"),
                                                        1, rename_samples::metadata(), QStringLiteral(".jpg")),
                                 sample);
    name->setObjectName(QStringLiteral("SampleName"));
    name->setProperty("role", QStringLiteral("newName"));
    sampleLayout->addWidget(arrow);
    sampleLayout->addWidget(name, 1);
    layout->addWidget(sample);
    return card;
}

// The earlier cards are deleted at once, so the new list must not contain any of them. The new
// ones should be children of this grid, as relayout() places them in its coordinates.
void CardGrid::setCards(const QList<QWidget *> &cards) {
    qDeleteAll(cards_);
    cards_ = cards;
    // A child added to a parent that is already visible stays hidden until it is shown.
    for (QWidget *c : cards_) c->show();
    relayout();
}

// Takes the fewest columns that keep a card within 440. A width of 1000 gives (1000 + 451) / 452 =
// 3 columns of (1000 - 24) / 3 = 325.33 each; the lower bound of 1 covers a grid without a width
// yet.
void CardGrid::relayout() {
    const int w = std::max(1, width());
    const int n = std::max(1, (w + kMaxCardWidth + kGap - 1) / (kMaxCardWidth + kGap));
    const double cardWidth = (w - kGap * (n - 1)) / double(n);
    for (int i = 0; i < cards_.size(); ++i) {
        const int col = i % n, row = i / n;
        // Both edges are rounded rather than the width, so errors do not add up. At 1000 wide the
        // cards start at 0, 337 and 675 and measure 325, 326 and 325: the gaps stay 12 and the
        // last card ends at exactly 1000.
        const int x = int(std::round(col * (cardWidth + kGap)));
        cards_[i]->setGeometry(x, row * (kCardHeight + kGap),
                               int(std::round((col + 1) * (cardWidth + kGap) - kGap)) - x, kCardHeight);
    }
    // Rounds up to whole rows: five cards in three columns need 2 rows, so 2 * 176 - 12 = 340. No
    // layout reports a height for these cards, so the minimum height tells the surroundings how
    // much room they need; an empty grid asks for none.
    const int rows = (int(cards_.size()) + n - 1) / n;
    setMinimumHeight(rows > 0 ? rows * (kCardHeight + kGap) - kGap : 0);
}
