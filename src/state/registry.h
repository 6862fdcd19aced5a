#pragma once

#include "platform/platform.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Registry;

// A named entry of the registry: its object is made by `create` on first request, exactly once.
template <class T>
struct Provider {
    const char *name;
    std::shared_ptr<T> (*create)(Registry &);
};

// The one registry of a run. Entries are created lazily and live until the registry ends;
// creation functions read the entries they depend on. Tests give their own Platform.
class Registry {
public:
    explicit Registry(Platform platform) : platform_(std::move(platform)) {}
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;
    ~Registry() {
        // Later entries depend on earlier ones: end them first.
        while (!order_.empty()) {
            entries_.erase(order_.back());
            order_.pop_back();
        }
    }

    const Platform &platform() const { return platform_; }

    template <class T>
    T &get(const Provider<T> &provider) {
        return *shared(provider);
    }

    template <class T>
    std::shared_ptr<T> shared(const Provider<T> &provider) {
        const std::string key = provider.name;
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            std::shared_ptr<T> object = provider.create(*this);
            it = entries_.emplace(key, object).first;
            order_.push_back(key);
        }
        return std::static_pointer_cast<T>(it->second);
    }

    bool has(const char *name) const { return entries_.count(name) != 0; }

private:
    Platform platform_;
    std::map<std::string, std::shared_ptr<void>> entries_;
    std::vector<std::string> order_;
};
