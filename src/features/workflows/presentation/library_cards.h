#pragma once

#include "models/workflow_records.h"
#include "utils/widgets/ui_kit.h"

#include <QList>
#include <QWidget>
#include <functional>

// What an item's card offers: open the editor, and the entries of its menu.
enum class CardAction { edit, duplicate, exportItem, setDefault, remove };

// The card of a template (its fields as chips) or a rule (its pattern and a sample name): the
// favourite star, the name, the item menu ("More actions"); a tap or Enter edits.
QWidget *templateCard(const MetadataTemplate &t, bool isDefault, std::function<void()> toggleFavorite,
                      std::function<void(CardAction)> act, QWidget *parent);
QWidget *ruleCard(const RenameConvention &c, bool isDefault, std::function<void()> toggleFavorite,
                  std::function<void(CardAction)> act, QWidget *parent);

// Cards 164 high and at most 440 wide: n = ceil(w / 452) columns sharing the width.
class CardGrid : public QWidget {
public:
    using QWidget::QWidget;
    // Takes the cards (the earlier ones are deleted).
    void setCards(const QList<QWidget *> &cards);
    const QList<QWidget *> &cards() const { return cards_; }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(); }

private:
    void relayout();
    QList<QWidget *> cards_;
};
