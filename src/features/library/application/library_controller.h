#pragma once

#include "platform/errors.h"
#include "services/library/library_storage.h"
#include "state/state_holder.h"
#include "utils/background.h"
#include "utils/text.h"
#include "utils/tr.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

// The items of `items` in the library order whose lower-cased names contain the trimmed,
// lower-cased query; all of them for a blank query.
template <class Record>
std::vector<Record> filterLibraryItems(const std::vector<Record> &items, const QString &searchQuery) {
    std::vector<Record> sorted = items;
    sortLibraryItems(sorted);
    const QString query = text::trim(searchQuery).toLower();
    if (query.isEmpty()) return sorted;
    std::vector<Record> found;
    for (Record &item : sorted) {
        if (item.name().toLower().contains(query)) found.push_back(std::move(item));
    }
    return found;
}

// One pane of the workflow library: loads the folder tree and the items of one storage service,
// holds the search text, and saves and deletes through the service. `Side` names the record,
// storage and state types, the state's list member (`items`) and the load failure message
// (QT_TRANSLATE_NOOP in context "LibraryController", with %1 for the error).
// Lives on the UI thread; disk work runs on the thread pool.
template <class Side>
class LibraryController : public StateHolder<typename Side::State> {
public:
    using State = typename Side::State;
    using Record = typename Side::Record;
    using Storage = typename Side::Storage;

    // Starts the first refresh without waiting for it.
    explicit LibraryController(std::shared_ptr<Storage> storage) : storage_(std::move(storage)) { refresh(); }

    // Reloads the folder tree, then the items. A failure keeps the previous ones and sets the
    // error message.
    QCoro::Task<> refresh() {
        QPointer<QObject> alive(this);
        this->setState(this->state().copyWith({.isLoading = true, .clearError = true}));
        const auto storage = storage_;

        auto treeJob = runInBackground([storage] { return storage->loadFolderTree(); });
        auto tree = co_await treeJob;
        if (!alive) co_return;
        if (tree.error) {
            failLoad(tree.error);
            co_return;
        }
        auto itemsJob = runInBackground([storage] { return storage->loadAll(); });
        auto items = co_await itemsJob;
        if (!alive) co_return;
        if (items.error) {
            failLoad(items.error);
            co_return;
        }
        State next = this->state().copyWith(
            {.isLoading = false, .folderTree = std::move(*tree.value), .selectedFolderPath = QString()});
        next.*Side::items = std::move(*items.value);
        this->setState(std::move(next));
    }

    // Synchronous; changes nothing but the search text.
    void setSearchQuery(const QString &query) { this->setState(this->state().copyWith({.searchQuery = query})); }

protected:
    // Saves into the record's own folder, then refreshes. Returns the id under which the record
    // was stored. A storage failure reaches the caller and skips the refresh.
    QCoro::Task<QString> save(Record record, std::optional<QString> originalId) {
        QPointer<QObject> alive(this);
        const auto storage = storage_;
        auto job = runInBackground(
            [storage, record, originalId] { return storage->save(record, originalId, record.folderPath()); });
        auto outcome = co_await job;
        const QString storedId = outcome.take();
        if (alive) {
            auto refreshing = refresh();
            co_await refreshing;
        }
        co_return storedId;
    }

    // Deletes the record's file, then refreshes. A storage failure reaches the caller.
    QCoro::Task<> remove(Record record) {
        QPointer<QObject> alive(this);
        const auto storage = storage_;
        auto job = runInBackground([storage, record] { storage->remove(record.id(), record.folderPath()); });
        auto outcome = co_await job;
        outcome.take();
        if (alive) {
            auto refreshing = refresh();
            co_await refreshing;
        }
    }

private:
    void failLoad(const std::exception_ptr &error) {
        this->setState(this->state().copyWith(
            {.isLoading = false, .errorMessage = trc("LibraryController", Side::loadFailure).arg(errorText(error))}));
    }

    std::shared_ptr<Storage> storage_;
};
