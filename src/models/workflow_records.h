#pragma once

#include "models/ordered_map.h"

#include "utils/ordered_json.h"

#include <QString>
#include <optional>
#include <vector>

// A decoded JSON object that a record cannot be built from (a required key missing, a value of
// the wrong type).
class UnreadableRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordChanges {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<bool> isFavorite;
    std::optional<QString> folderPath;
};

// A naming convention ("rename rule"): a named file-name pattern.
class RenameConvention {
public:
    static const QString kDefaultPattern;  // "{year}-{month}-{day}_{sequence:3}"

    RenameConvention(QString id, QString name, QString pattern, bool isFavorite, QString folderPath,
                     QString folderPattern = {});

    const QString &id() const { return id_; }
    const QString &name() const { return name_; }
    const QString &pattern() const { return pattern_; }
    // Where the photos go, below their folder or the copy's destination ("" for where they are),
    // such as "{taken:year}/{taken:year}-{taken:month}-{taken:day}".
    const QString &folderPattern() const { return folderPattern_; }
    bool isFavorite() const { return isFavorite_; }
    const QString &folderPath() const { return folderPath_; }

    RenameConvention copyWith(const RecordChanges &changes) const;
    // The stored form: "name", "isFavorite", "pattern", and "folderPattern" when there is one.
    Json toJson() const;
    // Throws UnreadableRecordError.
    static RenameConvention fromJson(const Json &object);

    friend bool operator==(const RenameConvention &, const RenameConvention &) = default;

private:
    QString id_, name_, pattern_, folderPattern_;
    bool isFavorite_;
    QString folderPath_;
};

// A named set of metadata field values, keyed like "XMP.Title", in insertion order.
class MetadataTemplate {
public:
    MetadataTemplate(QString id, QString name, bool isFavorite, QString folderPath, OrderedMap fields);

    const QString &id() const { return id_; }
    const QString &name() const { return name_; }
    bool isFavorite() const { return isFavorite_; }
    const QString &folderPath() const { return folderPath_; }
    const OrderedMap &fields() const { return fields_; }

    MetadataTemplate copyWith(const RecordChanges &changes) const;
    // The stored form: "name", "isFavorite", "fields".
    Json toJson() const;
    // Throws UnreadableRecordError.
    static MetadataTemplate fromJson(const Json &object);

    friend bool operator==(const MetadataTemplate &, const MetadataTemplate &) = default;

private:
    QString id_, name_;
    bool isFavorite_;
    QString folderPath_;
    OrderedMap fields_;
};

// One folder of a library's tree; children sorted by lower-cased name.
struct TemplateFolderNode {
    QString name;
    QString relativePath;
    std::vector<TemplateFolderNode> children;

    friend bool operator==(const TemplateFolderNode &, const TemplateFolderNode &) = default;
};

// The stored text of a JSON object: two-space indent, non-ASCII characters as they are, no line
// break after the closing brace. Invalid UTF-8 in strings is replaced.
QByteArray storedJsonText(const Json &object);

// Readers for decoded JSON objects. A missing or null key yields none; a value of another type
// throws UnreadableRecordError.
namespace json_read {
std::optional<QString> text(const Json &object, const char *key);
std::optional<bool> boolean(const Json &object, const char *key);
// An object whose every value is text, copied in order.
std::optional<OrderedMap> textMap(const Json &object, const char *key);
}  // namespace json_read

inline QString toQString(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string toStdString(const QString &s) { return s.toStdString(); }
