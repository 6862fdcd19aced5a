#pragma once

#include "models/workflow_records.h"
#include "utils/widgets/ui_kit.h"

#include <QCoroTask>
#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class SectionToggle;
class SwitchButton;

// What the two editors share: Save is the default button, so Enter in a one-line field saves (or,
// when something is missing, stays open and puts the focus there); Cancel, Escape and closing the
// window ask before unsaved edits are thrown away.
class WorkflowEditorDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Closes, after asking when there are edits ("Discard changes to 'Trip'?").
    void reject() override;
    // Closes without asking.
    void discard() { QDialog::reject(); }
    virtual bool hasEdits() const = 0;

protected:
    // "Discard changes to '<name>'?", or for a new item with no name yet `newItemQuestion`.
    QString discardQuestion(const QString &name, const QString &newItemQuestion) const;
    virtual QString discardQuestion() const = 0;
    // "Cancel" and the save button, which is the dialog's default.
    QHBoxLayout *actionRow(const QString &saveText, std::function<void()> save);

private:
    QCoro::Task<> askToDiscard();
    bool asking_ = false;
};

// The dialog that creates or edits a rename rule: its name, pattern and optional folder pattern,
// token buttons (into the field last edited), four sample rows (with their folders) and the
// patterns' warnings. Closes with the new record, or none when cancelled.
class RenameRuleEditorDialog : public WorkflowEditorDialog {
    Q_OBJECT
public:
    explicit RenameRuleEditorDialog(const std::optional<RenameConvention> &existing, QWidget *parent = nullptr);

    std::optional<RenameConvention> result() const { return result_; }

    // The sample file names and the names the pattern gives them.
    QList<std::pair<QString, QString>> sampleRows() const;
    QStringList warnings() const;
    void insertToken(const QString &token);

    QLineEdit *nameField() const { return name_; }
    QLineEdit *patternField() const { return pattern_; }
    QLineEdit *folderPatternField() const { return folder_; }
    QString nameError() const;
    QString patternError() const;
    bool hasEdits() const override;

protected:
    QString discardQuestion() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();
    void refreshPreview();

    std::optional<RenameConvention> existing_;
    std::optional<RenameConvention> result_;
    QString startName_, startPattern_, startFolder_;
    QLineEdit *name_;
    QLabel *nameError_;
    QLineEdit *pattern_;
    QLabel *patternHint_;
    QLineEdit *folder_;
    QLineEdit *tokenTarget_;  // the pattern field last clicked or typed in
    QVBoxLayout *preview_;
    bool patternErrorShown_ = false;
};

// The dialog that creates or edits a metadata template: its name and the fields, chosen by
// switches in four groups, with their values and a preview. Closes with the new record, or none
// when cancelled.
class MetadataTemplateEditorDialog : public WorkflowEditorDialog {
    Q_OBJECT
public:
    static const QList<std::pair<QString, QStringList>> &fieldGroups();

    explicit MetadataTemplateEditorDialog(const std::optional<MetadataTemplate> &existing, QWidget *parent = nullptr);

    std::optional<MetadataTemplate> result() const { return result_; }

    // Switches a field on (it goes last in the selection) or off (its value is kept).
    void setFieldSelected(const QString &key, bool selected);
    void setFieldValue(const QString &key, const QString &value);
    QStringList selectedFields() const { return selected_; }
    QString countLine() const;
    // The preview's rows: key and value (or "Preserve existing"), at most ten.
    QList<std::pair<QString, QString>> previewRows() const;
    // A field's value as the sample photo IMG_1000.jpg would get it, its tokens filled in.
    QString sampleValue(const QString &key) const;
    QString groupSubtitle(const QString &group) const;
    bool isGroupExpanded(const QString &group) const;
    QLineEdit *nameField() const { return name_; }
    QLineEdit *valueField(const QString &key) const { return valueFields_.value(key); }
    QString nameError() const;
    bool hasEdits() const override;

protected:
    QString discardQuestion() const override;

private:
    void save();
    void refresh();
    // A button whose menu inserts a token into the field.
    QToolButton *tokenMenuButton(QLineEdit *field, const QString &key, QWidget *parent);
    // The fields as saving would store them.
    OrderedMap fields() const;

    // The location fields as the place tokens give them ("Fill City, State, Country from GPS").
    static const QList<std::pair<QString, QString>> &locationFromGps();
    bool fillsFromGps() const;
    void setFillFromGps(bool on);
    std::optional<MetadataTemplate> existing_;
    std::optional<MetadataTemplate> result_;
    QStringList selected_;
    QMap<QString, QString> values_;
    QLineEdit *name_;
    QLabel *nameError_;
    QMap<QString, SectionToggle *> groupHeaders_;
    QMap<QString, QWidget *> groupBodies_;
    QMap<QString, SwitchButton *> switches_;
    SwitchButton *fillFromGps_ = nullptr;
    QMap<QString, QLineEdit *> valueFields_;
    QLabel *countLine_;
    QLabel *nothingChosen_;
    QVBoxLayout *previewRows_;
};

// Opens an editor for the item (none: a new one) over `parent`'s window, and yields the record it
// saved, or none when it was cancelled.
template <class Editor, class Record>
QCoro::Task<std::optional<Record>> editItem(std::optional<Record> existing, QWidget *parent) {
    auto *dialog = new Editor(existing, parent->window());
    std::optional<Record> result;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&result, dialog] { result = dialog->result(); });
    auto closing = execDialog(dialog);
    co_await closing;
    co_return result;
}
