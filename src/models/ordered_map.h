#pragma once

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

// Text-to-text map that iterates in insertion order. Setting a key that is already present
// replaces its value in place; a new key is appended. Used for metadata maps, template fields
// and summaries.
class OrderedMap {
public:
    using Entry = std::pair<QString, QString>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto &e : entries) set(e.first, e.second);
    }

    void set(const QString &key, const QString &value) {
        auto it = index_.constFind(key);
        if (it != index_.constEnd()) {
            entries_[static_cast<size_t>(*it)].second = value;
            return;
        }
        index_.insert(key, static_cast<int>(entries_.size()));
        entries_.emplace_back(key, value);
    }

    bool contains(const QString &key) const { return index_.contains(key); }
    const QString *find(const QString &key) const {
        auto it = index_.constFind(key);
        return it == index_.constEnd() ? nullptr : &entries_[static_cast<size_t>(*it)].second;
    }
    QString value(const QString &key, const QString &fallback = {}) const {
        const QString *v = find(key);
        return v ? *v : fallback;
    }

    int size() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const Entry &at(int i) const { return entries_[static_cast<size_t>(i)]; }
    QStringList keys() const {
        QStringList out;
        out.reserve(size());
        for (const auto &e : entries_) out.append(e.first);
        return out;
    }

    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

    friend bool operator==(const OrderedMap &a, const OrderedMap &b) { return a.entries_ == b.entries_; }

private:
    std::vector<Entry> entries_;
    QHash<QString, int> index_;
};
