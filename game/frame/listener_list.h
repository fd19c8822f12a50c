#pragma once
// The ordered listeners of an event, shared by the designer-wired global events and the game's
// static events.
//
// Copy-on-write: every Add and Remove makes a new list, and a raise walks the list it found when it
// started. So listeners that subscribe or unsubscribe (themselves or others) while being called
// change the next raise, never the one in progress, and no walk is ever invalidated.

#include "game/frame/global_event_handler.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace rl {

template <class... TArgs>
class ListenerList {
public:
    using Handler = GlobalEventHandlerOf<TArgs...>;

    // Appended: a listener added twice is called twice per raise.
    void Add(Handler handler) {
        auto next = std::make_shared<std::vector<Handler>>(*_handlers);
        next->push_back(std::move(handler));
        _handlers = std::move(next);
    }

    // Removes the most recently added occurrence of the same (owner, operation); nothing if absent.
    void Remove(const Handler& handler) {
        const std::vector<Handler>& current = *_handlers;
        for (std::size_t i = current.size(); i-- > 0;) {
            if (!current[i].SameListener(handler)) continue;
            auto next = std::make_shared<std::vector<Handler>>(current);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            _handlers = std::move(next);
            return;
        }
    }

    // Calls every listener once, in order. An exception from a listener ends the raise and reaches
    // the caller: the listeners after it are not called.
    void Raise(TArgs... args) const {
        const std::shared_ptr<const std::vector<Handler>> snapshot = _handlers;
        for (const Handler& handler : *snapshot)
            handler.Invoke(args...);
    }

    std::size_t Count() const { return _handlers->size(); }

private:
    std::shared_ptr<const std::vector<Handler>> _handlers = std::make_shared<const std::vector<Handler>>();
};

} // namespace rl
