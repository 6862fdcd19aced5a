#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <string>

// JSON that keeps the order of object keys, for stored and exported files and ExifTool's output.
using Json = nlohmann::ordered_json;

// Decodes JSON text keeping the order of each object's keys, in time linear in the number of keys
// (Json::parse looks each new key up among the ones before it). A key that comes again replaces the
// earlier value in its place. Throws Json::exception for text that is not JSON.
Json parseJson(const char *first, const char *last);
inline Json parseJson(const QByteArray &bytes) { return parseJson(bytes.cbegin(), bytes.cend()); }
inline Json parseJson(const std::string &text) { return parseJson(text.data(), text.data() + text.size()); }

// Adds a member to a JSON object without looking for an earlier one of that key: for keys known to
// be new, such as those of an OrderedMap.
void appendMember(Json &object, std::string key, Json value);
