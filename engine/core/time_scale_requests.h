#pragma once
// Who wants game time slower or stopped, and how much. Several owners may freeze the game at once
// (an advert, the pause, a screen over the level): each asks under its own name and takes its
// request back when done, so that one ending never restarts time another still holds stopped. The
// world runs at the smallest scale asked for, 1 when nobody asks; a scale above 1 (fast forward)
// holds only while no one asks for less.

#include <map>
#include <string>
#include <string_view>

namespace rl {

class TimeScaleRequests {
public:
    // Sets or replaces `requester`'s scale: 0 stops game time, 0.5 halves it. A scale below 0 or not
    // finite is an ArgumentOutOfRangeError ("scale"), an empty name an ArgumentError.
    void Request(std::string_view requester, double scale);
    // Takes `requester`'s request back; false when it had none.
    bool Remove(std::string_view requester);
    bool Has(std::string_view requester) const;
    // The smallest scale asked for, 1 with no request.
    double Effective() const;

private:
    std::map<std::string, double, std::less<>> _scales;
};

} // namespace rl
