/*
 * Turns rename conventions and metadata templates into JSON objects and back. The json_read
 * functions fetch one key at a time through member() and tell an absent value, which becomes an
 * empty optional, from one of the wrong type, which throws. Each fromJson then picks a default or
 * refuses the record. toJson leaves out the id and folder path, so a record read back from it has
 * its name as id until copyWith sets another.
 */
#include "models/workflow_records.h"

#include "utils/tr.h"

// Used for a convention read without a "pattern" key. toJson writes the pattern each time, so
// changing this text leaves conventions stored by it as they were.
const QString RenameConvention::kDefaultPattern = QStringLiteral("{year}-{month}-{day}_{sequence:3}");

namespace json_read {

namespace {
// Points into the object instead of copying, so the result holds only while the object lives
// unchanged.
const Json *member(const Json &object, const char *key) {
    // find() on an array or number just finds nothing, so without this check such a value would
    // pass for an object with its keys missing.
    if (!object.is_object()) throw UnreadableRecordError(trc("WorkflowRecords", "not a JSON object").toStdString());
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}
}  // namespace

// An empty string counts as present, so a caller's value_or() default does not replace it.
std::optional<QString> text(const Json &object, const char *key) {
    const Json *v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string())
        throw UnreadableRecordError(trc("WorkflowRecords", "\"%1\" is not text").arg(QLatin1String(key)).toStdString());
    return toQString(v->get_ref<const std::string &>());
}

// Nothing is converted: 1 or "true" in the file throws instead of reading as true.
std::optional<bool> boolean(const Json &object, const char *key) {
    const Json *v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean())
        throw UnreadableRecordError(
            trc("WorkflowRecords", "\"%1\" is not a boolean").arg(QLatin1String(key)).toStdString());
    return v->get<bool>();
}

// An empty object gives an empty map, not none, which lets MetadataTemplate::fromJson accept a
// template without values yet refuse one without the key. A single value that is not text fails
// the whole map.
std::optional<OrderedMap> textMap(const Json &object, const char *key) {
    const Json *v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_object())
        throw UnreadableRecordError(
            trc("WorkflowRecords", "\"%1\" is not an object").arg(QLatin1String(key)).toStdString());
    OrderedMap map;
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (!it.value().is_string())
            throw UnreadableRecordError(
                trc("WorkflowRecords", "\"%1\" holds a value that is not text").arg(QLatin1String(key)).toStdString());
        map.set(toQString(it.key()), toQString(it.value().get_ref<const std::string &>()));
    }
    return map;
}

}  // namespace json_read

namespace {

QString requiredName(const Json &object) {
    auto name = json_read::text(object, "name");
    //: "name" is a key of the file: keep it as it is
    if (!name) throw UnreadableRecordError(trc("WorkflowRecords", "\"name\" is missing").toStdString());
    return *name;
}

}  // namespace

RenameConvention::RenameConvention(QString id, QString name, QString pattern, bool isFavorite, QString folderPath,
                                   QString folderPattern)
    : id_(std::move(id)),
      name_(std::move(name)),
      pattern_(std::move(pattern)),
      folderPattern_(std::move(folderPattern)),
      isFavorite_(isFavorite),
      folderPath_(std::move(folderPath)) {}

// An unset change keeps the current value, while one set to an empty string replaces it: a
// folderPath of "" clears the folder. RecordChanges has no entry for the patterns, so they are
// carried over.
RenameConvention RenameConvention::copyWith(const RecordChanges &c) const {
    return RenameConvention(c.id.value_or(id_), c.name.value_or(name_), pattern_, c.isFavorite.value_or(isFavorite_),
                            c.folderPath.value_or(folderPath_), folderPattern_);
}

Json RenameConvention::toJson() const {
    Json j = Json::object();
    j["name"] = toStdString(name_);
    j["isFavorite"] = isFavorite_;
    j["pattern"] = toStdString(pattern_);
    // fromJson reads the missing key as an empty pattern, so leaving it out loses nothing.
    if (!folderPattern_.isEmpty()) j["folderPattern"] = toStdString(folderPattern_);
    return j;
}

RenameConvention RenameConvention::fromJson(const Json &object) {
    // Read first because it also serves as the id when "id" is absent.
    const QString name = requiredName(object);
    return RenameConvention(json_read::text(object, "id").value_or(name), name,
                            json_read::text(object, "pattern").value_or(kDefaultPattern),
                            json_read::boolean(object, "isFavorite").value_or(false),
                            json_read::text(object, "folderPath").value_or(QString()),
                            json_read::text(object, "folderPattern").value_or(QString()));
}

MetadataTemplate::MetadataTemplate(QString id, QString name, bool isFavorite, QString folderPath, OrderedMap fields)
    : id_(std::move(id)),
      name_(std::move(name)),
      isFavorite_(isFavorite),
      folderPath_(std::move(folderPath)),
      fields_(std::move(fields)) {}

MetadataTemplate MetadataTemplate::copyWith(const RecordChanges &c) const {
    return MetadataTemplate(c.id.value_or(id_), c.name.value_or(name_), c.isFavorite.value_or(isFavorite_),
                            c.folderPath.value_or(folderPath_), fields_);
}

Json MetadataTemplate::toJson() const {
    Json j = Json::object();
    j["name"] = toStdString(name_);
    j["isFavorite"] = isFavorite_;
    // Written even when empty, since fromJson refuses a record without "fields".
    Json fields = Json::object();
    for (const auto &[key, value] : fields_) appendMember(fields, toStdString(key), toStdString(value));
    j["fields"] = std::move(fields);
    return j;
}

MetadataTemplate MetadataTemplate::fromJson(const Json &object) {
    const QString name = requiredName(object);
    auto fields = json_read::textMap(object, "fields");
    //: "fields" is a key of the file: keep it as it is
    if (!fields) throw UnreadableRecordError(trc("WorkflowRecords", "\"fields\" is missing").toStdString());
    return MetadataTemplate(json_read::text(object, "id").value_or(name), name,
                            json_read::boolean(object, "isFavorite").value_or(false),
                            json_read::text(object, "folderPath").value_or(QString()), std::move(*fields));
}

QByteArray storedJsonText(const Json &object) {
    // The default error handler would throw on invalid UTF-8 instead of giving any text.
    const std::string text = object.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
