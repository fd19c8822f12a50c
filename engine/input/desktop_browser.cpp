/*
 * Checks a link, hands it to an opener program in a child process, and collects that child later.
 * OpenUrl returns as soon as the child is started, so its success means only that the opener runs.
 * The child's id waits in _running until Reap, called each frame and on destruction, finds that it
 * has ended.
 */
#include "engine/input/desktop_browser.h"

#include "engine/core/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace rl {
namespace {

// Only `text` is lowered, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return p == (t >= 'A' && t <= 'Z' ? char(t - 'A' + 'a') : t); });
}

} // namespace

std::string UrlProblem(std::string_view url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > kMaxUrlLength)
        return "the link is " + std::to_string(url.size()) + " bytes long, over " +
               std::to_string(kMaxUrlLength);
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto byte = static_cast<unsigned char>(url[i]);
        if (byte <= 0x20 || byte >= 0x7f)
            return "the link has a space, a control character or a non-ASCII byte at byte " +
                   std::to_string(i);
    }
    std::size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return "only http:// and https:// links open";
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (url.substr(hostStart, hostEnd - hostStart).empty()) return "the link names no host";
    return {};
}

DesktopBrowser::DesktopBrowser(std::string opener)
    : _opener(std::move(opener)) {}

DesktopBrowser::~DesktopBrowser() {
    Reap();
}

void DesktopBrowser::OnFrameStart(World& /*world*/) {
    Reap();
}

OpenUrlResult DesktopBrowser::OpenUrl(std::string_view url) {
    if (std::string problem = UrlProblem(url); !problem.empty()) {
        log::Warning(nullptr, "A link was not opened: {}.", problem);
        return {false, std::move(problem)};
    }
    // argv needs writable, null-terminated strings, and a string_view promises neither.
    std::string link(url);
    char* argv[] = {_opener.data(), link.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns its error number instead of setting errno.
    if (const int error = posix_spawnp(&child, _opener.c_str(), nullptr, nullptr, argv, environ);
        error != 0) {
        std::string why =
            "the link cannot be opened: " + _opener + " cannot run (" + std::strerror(error) + ")";
        log::Warning(nullptr, "{}.", why);
        return {false, std::move(why)};
    }
    _running.push_back(child);
    return {true, {}};
}

std::size_t DesktopBrowser::Reap() {
    std::erase_if(_running, [&](pid_t child) {
        int status = 0;
        const pid_t reaped = waitpid(child, &status, WNOHANG);
        // 0 means the child still runs, and an interrupted call says nothing about it, so both
        // keep it for the next call.
        if (reaped == 0 || (reaped < 0 && errno == EINTR)) return false;
        // A child ended by a signal is logged with the signal's number negated: -9 for signal 9.
        if (reaped == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            log::Warning(nullptr, "{} could not open a link (it ended with status {}).", _opener,
                         WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
        // Reaped, or no longer ours to wait for (ECHILD): either way it is gone.
        return true;
    });
    return _running.size();
}

} // namespace rl
