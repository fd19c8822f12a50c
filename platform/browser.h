#pragma once
// The desktop's web browser, for the links the settings show (the privacy policy, the terms): the
// game hands a link over and goes on at once; the browser opens beside it.

#include <string>
#include <string_view>

namespace rl {

struct OpenUrlResult {
    bool opened = false; // handed to the desktop's opener; whether a browser then shows it is the desktop's
    std::string error;   // why not, when not

    explicit operator bool() const { return opened; }
};

class IBrowser {
public:
    virtual ~IBrowser() = default;

    // Only web links (http:// and https://) open; anything else is refused with an error, as is a
    // desktop without an opener.
    virtual OpenUrlResult OpenUrl(std::string_view url) = 0;
};

} // namespace rl
