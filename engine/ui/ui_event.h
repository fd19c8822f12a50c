#pragma once
// An event the game subscribes to (a button's click): listeners are called in the order they
// subscribed. Each raise walks the list as it was when the raise began, so a listener that
// subscribes or unsubscribes (itself or another) changes the next raise, never this one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rl::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Answers the subscription, for Unsubscribe.
    uint64_t Subscribe(Listener listener) {
        auto next = std::make_shared<std::vector<Entry>>(*_entries);
        next->push_back({++_lastId, std::move(listener)});
        _entries = std::move(next);
        return _lastId;
    }
    // Nothing for a subscription that is not there (any more).
    void Unsubscribe(uint64_t subscription) {
        auto next = std::make_shared<std::vector<Entry>>(*_entries);
        std::erase_if(*next, [&](const Entry& entry) { return entry.id == subscription; });
        _entries = std::move(next);
    }
    std::size_t SubscriberCount() const { return _entries->size(); }

    // An exception from a listener reaches the caller; the listeners after it are not called.
    void Raise(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = _entries;
        for (const Entry& entry : *snapshot)
            entry.listener(args...);
    }

private:
    struct Entry {
        uint64_t id = 0;
        Listener listener;
    };
    std::shared_ptr<const std::vector<Entry>> _entries = std::make_shared<const std::vector<Entry>>();
    uint64_t _lastId = 0;
};

} // namespace rl::ui
