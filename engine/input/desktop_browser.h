#pragma once
// Links opened in the desktop's browser through xdg-open (platform/browser.h). A link is a
// player-facing string that designer data or a server may give, so it is held to a web address
// before anything runs: http or https, printable ASCII with no space (a real link has its spaces
// and non-ASCII letters percent-encoded), a host, at most kMaxUrlLength bytes. The opener is run
// with posix_spawnp and the link as its one argument, never through a shell, and is not waited
// for: the children that have ended are reaped at the start of each frame without blocking, and
// one that failed (no browser to open) is logged then.

#include "engine/scene/engine_system.h"
#include "platform/browser.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

inline constexpr std::size_t kMaxUrlLength = 2048;

// Empty when `url` may be opened, else why not.
std::string UrlProblem(std::string_view url);

class DesktopBrowser final : public IEngineSystem, public IBrowser {
public:
    // `opener`: the program run with the link, looked for on PATH.
    explicit DesktopBrowser(std::string opener = "xdg-open");
    // Reaps what has ended; one still running is left to end on its own (init takes it when the
    // game is gone).
    ~DesktopBrowser() override;
    DesktopBrowser(const DesktopBrowser&) = delete;
    DesktopBrowser& operator=(const DesktopBrowser&) = delete;

    std::string Name() const override { return "Browser"; }
    void OnFrameStart(World& world) override;
    OpenUrlResult OpenUrl(std::string_view url) override;

    // Reaps the openers that have ended, without waiting for the others; how many still run.
    std::size_t Reap();

private:
    std::string _opener;
    std::vector<pid_t> _running;
};

} // namespace rl
