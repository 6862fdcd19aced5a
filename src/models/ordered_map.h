#pragma once

#include <QHash>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

// Text-to-text map that iterates in insertion order. Setting a key that is already present
// replaces its value in place; a new key is appended. Used for metadata maps, template fields
// and summaries. Copies share their entries until one of them changes, so records holding maps
// (a list of thousands of photos) copy cheaply.
class OrderedMap {
public:
    using Entry = std::pair<QString, QString>;

    OrderedMap() : d_(emptyData()) {}
    OrderedMap(std::initializer_list<Entry> entries) : OrderedMap() {
        for (const auto &e : entries) set(e.first, e.second);
    }

    void set(const QString &key, const QString &value) {
        auto it = d_->index.constFind(key);
        if (it != d_->index.constEnd()) {
            d_->entries[static_cast<size_t>(*it)].second = value;
            return;
        }
        Data &d = *d_;
        d.index.insert(key, static_cast<int>(d.entries.size()));
        d.entries.emplace_back(key, value);
    }

    bool contains(const QString &key) const { return d_->index.contains(key); }
    const QString *find(const QString &key) const {
        const Data &d = *d_;
        auto it = d.index.constFind(key);
        return it == d.index.constEnd() ? nullptr : &d.entries[static_cast<size_t>(*it)].second;
    }
    QString value(const QString &key, const QString &fallback = {}) const {
        const QString *v = find(key);
        return v ? *v : fallback;
    }

    int size() const { return static_cast<int>(d_->entries.size()); }
    bool isEmpty() const { return d_->entries.empty(); }
    const Entry &at(int i) const { return d_->entries[static_cast<size_t>(i)]; }
    QStringList keys() const {
        QStringList out;
        out.reserve(size());
        for (const auto &e : d_->entries) out.append(e.first);
        return out;
    }

    auto begin() const { return d_.constData()->entries.cbegin(); }
    auto end() const { return d_.constData()->entries.cend(); }

    friend bool operator==(const OrderedMap &a, const OrderedMap &b) {
        return a.d_.constData() == b.d_.constData() || a.d_->entries == b.d_->entries;
    }

private:
    struct Data : QSharedData {
        std::vector<Entry> entries;
        QHash<QString, int> index;
    };
    // Empty maps share one block until they are first written to.
    static const QSharedDataPointer<Data> &emptyData() {
        static const QSharedDataPointer<Data> empty(new Data);
        return empty;
    }
    QSharedDataPointer<Data> d_;
};
