#pragma once
// The content paths a Content has built, readable from the loader's worker while the main thread
// loads and unloads. A worker reading the files of a later load skips those already built, which
// the build would throw away unread; an answer that is stale by the time the build runs costs
// only speed (a file loaded meanwhile is read for nothing, one unloaded meanwhile is read then).
// Shared, so that a read still running when its world goes has the set to ask.

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace rl {

class LoadedPaths {
public:
    void Add(const std::string& path) {
        const std::lock_guard lock(_mutex);
        _paths.insert(path);
    }
    void Remove(const std::string& path) {
        const std::lock_guard lock(_mutex);
        _paths.erase(path);
    }
    bool Contains(std::string_view path) const {
        const std::lock_guard lock(_mutex);
        return _paths.find(path) != _paths.end();
    }

private:
    mutable std::mutex _mutex;
    std::set<std::string, std::less<>> _paths;
};

} // namespace rl
