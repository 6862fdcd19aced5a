#pragma once

#include "features/workflows/presentation/library_cards.h"

#include "models/workflow_records.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class Registry;
class AppSettingsController;
class LibraryCatalogController;
class TemplateLibraryController;
class RenameLibraryController;
class ImportExportService;
class Chip;
class SegmentedButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;

// The "Workflows" destination: the metadata templates or the rename rules as cards, with search,
// a favourites filter, import, export and the editors.
class WorkflowLibraryScreen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { metadata, rename };
    using Action = CardAction;

    explicit WorkflowLibraryScreen(Registry &registry, QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    bool favoritesOnly() const { return favoritesOnly_; }
    QString countText() const;
    // The cards shown, for the kind shown: their names in order.
    QStringList cardNames() const;

    // What the cards' menus and buttons do.
    QCoro::Task<> templateAction(MetadataTemplate item, Action action);
    QCoro::Task<> conventionAction(RenameConvention item, Action action);
    // The star of the item in that folder with that id (ids repeat across folders).
    QCoro::Task<> toggleFavorite(const QString &folderPath, const QString &id);
    QCoro::Task<> openCreateEditor();
    QCoro::Task<> importItems();
    QCoro::Task<> exportAll();
    QCoro::Task<> refreshCurrentKind();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QCoro::Task<> openTemplateEditor(std::optional<MetadataTemplate> existing);
    QCoro::Task<> openRenameEditor(std::optional<RenameConvention> existing);
    template <class Item>
    QCoro::Task<> itemAction(Item item, Action action);
    QCoro::Task<bool> confirmDelete(const QString &message);
    QCoro::Task<int> askImportConflict(const QString &name, const QString &title);
    QCoro::Task<> refreshCatalog();
    void showSnack(const QString &message);
    // A step that failed: a notice that says what and why, and the error log.
    void reportFailure(const QString &what, const QString &error);

    Registry &registry_;
    TemplateLibraryController &templates_;
    RenameLibraryController &conventions_;
    AppSettingsController &settings_;
    LibraryCatalogController &catalog_;
    Kind kind_ = Kind::metadata;
    bool favoritesOnly_ = false;

    QStackedLayout *stack_;
    QWidget *pane_;
    SegmentedButton *kindToggle_;
    Chip *count_;
    QPushButton *favorites_;
    QLineEdit *search_;
    QAction *searchIcon_;
    QPushButton *create_;
    QScrollArea *scroll_;
    CardGrid *grid_;
    QWidget *empty_;
    QLabel *emptyIcon_;
    QLabel *emptyTitle_;
    QLabel *emptyText_;
    QPushButton *emptyButton_;
    enum class EmptyAction { create, clearSearch, showAll } emptyAction_ = EmptyAction::create;
    QLabel *importProgress_;
    QStringList shownNames_;
};
