/*
 * Lays out a centred title and supporting line, whose "role" properties select their fonts and
 * colours in the style sheet.
 */
#include "utils/widgets/screen_page.h"

#include <QLabel>
#include <QVBoxLayout>

ScreenPage::ScreenPage(const QString &title, const QString &supporting, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ScreenPage"));
    // A QWidget subclass needs this to paint a style sheet background.
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    // Spare height splits 1 to 2, so 300 pixels put 100 above the text.
    layout->addStretch(1);
    auto *heading = new QLabel(title, this);
    heading->setProperty("role", QStringLiteral("headline"));
    heading->setAlignment(Qt::AlignCenter);
    auto *sub = new QLabel(supporting, this);
    sub->setProperty("role", QStringLiteral("supporting"));
    sub->setAlignment(Qt::AlignCenter);
    sub->setWordWrap(true);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addWidget(sub);
    layout->addStretch(2);
}
