#pragma once
// Pools of temporary lists, so that injection passes and container set-up stop allocating once
// warm. A rented list is owned by the renter (unique_ptr) until it is given back, so a list can't
// be in the pool twice; a list that is never returned is simply freed.

#include "engine/core/errors.h"

#include <memory>
#include <vector>

namespace rl {

template <class T>
class ListPool {
public:
    using List = std::vector<T>;

    // The most recently returned list, emptied, or a new one.
    static std::unique_ptr<List> Rent() {
        auto& free = Free();
        if (free.empty()) return std::make_unique<List>();
        std::unique_ptr<List> list = std::move(free.back());
        free.pop_back();
        return list;
    }

    static void Return(std::unique_ptr<List> list) {
        if (!list) throw ArgumentNullError("list");
        list->clear();
        Free().push_back(std::move(list));
    }

    // Rents on construction and returns on destruction, also when an exception passes through.
    class Scoped {
    public:
        Scoped()
            : _list(Rent()) {}
        ~Scoped() { Return(std::move(_list)); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;
        List& operator*() { return *_list; }
        List* operator->() { return _list.get(); }

    private:
        std::unique_ptr<List> _list;
    };

private:
    static std::vector<std::unique_ptr<List>>& Free() {
        static std::vector<std::unique_ptr<List>> free;
        return free;
    }
};

} // namespace rl
