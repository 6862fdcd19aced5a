#pragma once

#include "models/workflow_records.h"

#include <QDialog>
#include <QMap>
#include <optional>

class ElidedLabel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class SectionToggle;
class SwitchButton;

// The dialog that creates or edits a rename rule: its name and pattern, token buttons, four
// sample rows and the pattern's warnings. Closes with the new record, or none when cancelled.
class RenameRuleEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit RenameRuleEditorDialog(const std::optional<RenameConvention> &existing, QWidget *parent = nullptr);

    std::optional<RenameConvention> result() const { return result_; }

    // The sample file names and the names the pattern gives them.
    QList<std::pair<QString, QString>> sampleRows() const;
    QStringList warnings() const;
    void insertToken(const QString &token);

    QLineEdit *nameField() const { return name_; }
    QPlainTextEdit *patternField() const { return pattern_; }
    QString nameError() const;
    QString patternError() const;

private:
    void save();
    void refreshPreview();

    std::optional<RenameConvention> existing_;
    std::optional<RenameConvention> result_;
    QLineEdit *name_;
    QLabel *nameError_;
    QPlainTextEdit *pattern_;
    QLabel *patternHint_;
    QVBoxLayout *preview_;
    bool patternErrorShown_ = false;
};

// The dialog that creates or edits a metadata template: its name and the fields, chosen by
// switches in four groups, with their values and a preview. Closes with the new record, or none
// when cancelled.
class MetadataTemplateEditorDialog : public QDialog {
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
    QString groupSubtitle(const QString &group) const;
    bool isGroupExpanded(const QString &group) const;
    QLineEdit *nameField() const { return name_; }
    QString nameError() const;

private:
    void save();
    void refresh();

    std::optional<MetadataTemplate> existing_;
    std::optional<MetadataTemplate> result_;
    QStringList selected_;
    QMap<QString, QString> values_;
    QLineEdit *name_;
    QLabel *nameError_;
    QMap<QString, SectionToggle *> groupHeaders_;
    QMap<QString, QWidget *> groupBodies_;
    QMap<QString, SwitchButton *> switches_;
    QMap<QString, QLineEdit *> valueFields_;
    QLabel *countLine_;
    QLabel *nothingChosen_;
    QVBoxLayout *previewRows_;
};
