#pragma once
// How the bot drives one vehicle: from what a player sees of the track ahead (ray casts down and
// up in front of the vehicle, against the world but never its own bodies) and from the colour of
// the expected-car zone it is in or comes to, it picks the vehicle type the stretch needs, the
// height move and the drive, as a joystick and a switch button. It knows nothing of a level's
// objects or their names, so it plays any level built of the stretches the vehicle types are for.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace rl {

class CarSwitch;
class World;

// What a stretch of track asks of the vehicle, as the bot reads it.
enum class Stretch {
    Road,    // nothing in the way
    Step,    // a sharp rise that stays up: the monster truck, raised
    Ridges,  // low bumps in a row: the big wheels, grown
    Incline, // a long steep climb: the big wheels, grown
    Ceiling, // a roof low over the road: the big wheels, shrunk
    Crest,   // a hump that rises and falls: the bender, bent
    Gap,     // a hole with road beyond: the bender, straight, at full drive
    Log,     // one tall, narrow bump: the motorcycle, reared up
    Zone,    // an expected-car zone: the type it shows
};

const char* StretchName(Stretch stretch);

// One sample of the track ahead: distance along it from the vehicle, the height of the ground
// (none over a hole) and the room above it (infinite under the open sky).
struct TrackSample {
    float along = 0.0f;
    bool hole = false;
    float ground = 0.0f;
    float clearance = 0.0f;
};

// The nearest stretch in a profile, from `along` `start` to `end` (of the vehicle's own position).
struct StretchAhead {
    Stretch stretch = Stretch::Road;
    float start = 0.0f;
    float end = 0.0f;
};

// Reads the profile (samples in order of distance, the first under the vehicle) into the nearest
// stretch that needs something of the vehicle; Road when none does.
StretchAhead ReadStretch(const std::vector<TrackSample>& profile);

// What the bot does this frame: the joystick (x drives, y is the height move) and whether the
// switch button goes down.
struct BotInput {
    glm::vec2 stick{0.0f};
    bool pressSwitch = false;
};

class DrivePolicy {
public:
    // `forward`: the way the slot's track runs (horizontal). `time`: the game's time now.
    BotInput Decide(World& world, CarSwitch& slot, glm::vec3 forward, double time);

    Stretch Current() const { return _stretch; }

private:
    struct Want {
        std::string carId; // empty: whatever is driving now
        float height = 0.0f;
    };
    Want WantFor(CarSwitch& slot) const;
    BotInput Recover(double time, float along);

    Stretch _stretch = Stretch::Road;
    std::string _zoneCar; // the zone's type, for Stretch::Zone
    float _until = 0.0f;  // along the track: where the chosen stretch is behind the vehicle
    double _lastPress = -1.0;
    // Getting unstuck: where and when the vehicle last made headway, and a reverse under way.
    float _bestAlong = 0.0f;
    double _bestTime = -1.0; // none yet
    double _reverseUntil = -1.0;
    int _reverses = 0;
};

} // namespace rl
