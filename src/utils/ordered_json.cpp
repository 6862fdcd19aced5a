/*
 * Decodes JSON text into an insertion-ordered document by listening to nlohmann's SAX parser
 * instead of letting the library build the tree. parseJson runs the parser over the text; the
 * builder keeps a stack of the containers still open and puts each value into the innermost one.
 * Starting a container places an empty one and pushes it, ending it pops it. appendMember serves
 * code that assembles objects itself.
 */
#include "utils/ordered_json.h"

#include <unordered_map>
#include <vector>

namespace {

// Builds the document as the parser walks it. Objects are filled by appending, with an index of
// their keys on the side, so a large object costs no more than its size.
class OrderedBuilder : public nlohmann::json_sax<Json> {
public:
    Json result;

    bool null() override { return add(Json(nullptr)); }
    bool boolean(bool v) override { return add(Json(v)); }
    bool number_integer(number_integer_t v) override { return add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return add(Json(v)); }
    bool number_float(number_float_t v, const string_t &) override { return add(Json(v)); }
    bool string(string_t &v) override { return add(Json(std::move(v))); }
    bool binary(binary_t &v) override { return add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t &k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    // Thrown as the base exception type, so callers catch Json::exception; a handler for
    // Json::parse_error would not match.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override { throw e; }

private:
    struct Level {
        // Stays valid while the level is open, because only the innermost container grows: its
        // parent takes no new element until this level is popped.
        Json *container;
        std::unordered_map<std::string, std::size_t> keys;  // objects only
    };

    // Places a value where the parser stands; yields where it now lies.
    Json *place(Json value) {
        if (stack_.empty()) {
            result = std::move(value);
            return &result;
        }
        Level &level = stack_.back();
        if (level.container->is_array()) {
            level.container->push_back(std::move(value));
            return &level.container->back();
        }
        auto &members = level.container->get_ref<Json::object_t &>();
        // try_emplace copies the key, so key_ is still whole for the move below. With
        // {"a":1,"b":2,"a":3} the second a is found at index 0, and the object ends as a=3, b=2.
        auto [it, fresh] = level.keys.try_emplace(key_, members.size());
        if (!fresh) {
            Json &earlier = std::next(members.begin(), static_cast<std::ptrdiff_t>(it->second))->second;
            earlier = std::move(value);
            return &earlier;
        }
        members.push_back({std::move(key_), std::move(value)});
        return &members.back().second;
    }
    bool add(Json value) {
        place(std::move(value));
        return true;
    }
    bool open(Json empty) {
        stack_.push_back({place(std::move(empty)), {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Level> stack_;
    std::string key_;
};

}  // namespace

Json parseJson(const char *first, const char *last) {
    OrderedBuilder builder;
    Json::sax_parse(first, last, &builder);
    return std::move(builder.result);
}

void appendMember(Json &object, std::string key, Json value) {
    object.get_ref<Json::object_t &>().push_back({std::move(key), std::move(value)});
}
