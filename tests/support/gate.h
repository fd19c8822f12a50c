#pragma once
// Opened once by one thread, waited for by another: how tests hold a loader's job on its thread.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rl::test {

// Far longer than any job in a test takes: reaching it means a job was lost, and the test fails
// instead of hanging.
inline constexpr auto kGenerousWait = std::chrono::seconds(20);

class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(_mutex);
            _open = true;
        }
        _opened.notify_all();
    }
    bool WaitOpen() {
        std::unique_lock lock(_mutex);
        return _opened.wait_for(lock, kGenerousWait, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _opened;
    bool _open = false;
};

} // namespace rl::test
