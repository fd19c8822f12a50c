#include "app/autoplay_policy.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/car_expectation.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/expected_car_zone.h"
#include "game/vehicles/i_composite_rigidbody.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace rl {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// How far ahead the bot looks, and how finely.
constexpr float kScanLength = 20.0f;
constexpr float kSampleSpacing = 0.25f;
// The rays start this high above the vehicle's pivot (its wheels' contact with the road), below
// any roof: a ray that starts inside a collider does not see it.
constexpr float kRoofSearch = 4.0f;
constexpr float kFloorSearch = 15.0f;

// Room above the road below which only shrunk wheels pass.
constexpr float kLowRoof = 1.9f;
// Ground this far below the vehicle is a hole, this far back up the road beyond it.
constexpr float kHoleDepth = 0.8f;
constexpr float kHoleRoad = 0.4f;
// The widest hole worth crossing; wider ones are drops.
constexpr float kWidestGap = 6.0f;
// Ground this far above the vehicle's is in the way; a bump this short comes down again at once.
constexpr float kRaised = 0.15f;
constexpr float kShortestRaise = 1.5f;
// Bumps apart by at most this are one row.
constexpr float kRowSpacing = 3.0f;
// A single bump this high is a log, not a ridge.
constexpr float kLogHeight = 0.42f;
// A rise that reaches this height within the face length is a step's face, not a slope.
constexpr float kFaceHeight = 0.4f;
constexpr float kFaceLength = 0.5f;
// A climb at least this steep (rise over run, about 12 degrees) is an incline.
constexpr float kSteepSlope = 0.21f;

// How near a stretch has to be before the vehicle is switched for it: a gap needs the bender
// at full speed, and a new body starts at rest.
constexpr float kGapLead = 17.0f;
constexpr float kLead = 7.0f;
constexpr float kZoneLead = 8.0f;
// The vehicle's rear is this far behind its pivot at most: a stretch is behind it only then.
constexpr float kHold = 3.5f;

// Presses of the switch button at most this often (the button must come up between them).
constexpr double kPressInterval = 0.1;
// No headway of this much for this long is stuck: reverse a little, and after twice at one place
// try another type.
constexpr float kHeadway = 0.5f;
constexpr double kStuckTime = 3.0;
constexpr double kReverseTime = 1.0;
constexpr int kReversesBeforeAnotherType = 2;

// Full drive with the stick high (the height move all the way) or low, or level.
constexpr glm::vec2 StickFor(float height) {
    return height > 0.0f   ? glm::vec2(0.6f, 0.8f)
           : height < 0.0f ? glm::vec2(0.6f, -0.8f)
                           : glm::vec2(1.0f, 0.0f);
}

LayerMask Obstacles() {
    return ~LayerMask::Of(Physics::NameToLayer("Vehicle"));
}

TrackSample Sample(World& world, glm::vec3 at, float along, float pivotHeight, LayerMask mask) {
    TrackSample sample;
    sample.along = along;
    const glm::vec3 low(at.x, pivotHeight + 0.3f, at.z);
    const auto roof = Physics::Raycast(world, low, kUp, kRoofSearch, mask);
    const float top = roof ? roof->point.y - 0.02f : pivotHeight + kRoofSearch;
    const auto floor =
        Physics::Raycast(world, glm::vec3(at.x, top, at.z), -kUp, top - (pivotHeight - kFloorSearch), mask);
    sample.hole = !floor;
    sample.ground = floor ? floor->point.y : -kInfinity;
    sample.clearance = roof && floor ? roof->point.y - floor->point.y : kInfinity;
    return sample;
}

// The type of the expected-car zone that the road at `at` lies in, or null.
const CarConfig* ZoneAt(World& world, glm::vec3 at, float pivotHeight, LayerMask mask) {
    const auto hit = Physics::Raycast(world, glm::vec3(at.x, pivotHeight + kRoofSearch, at.z), -kUp,
                                      kRoofSearch + 1.0f, mask, true);
    if (!hit || !hit->collider) return nullptr;
    const auto* zone = hit->collider->GetGameObject().GetComponent<ExpectedCarZone>();
    return zone ? zone->ExpectedCar() : nullptr;
}

// Whether the slot's switch can go to `carId`: a type of this game that the player owns.
bool OwnsType(CarSwitch& slot, const std::string& carId) {
    for (const Ref<CarConfig>& car : slot.Configs().CarConfigs())
        if (car && car->CarId() == carId) return slot.IsOwned(*car);
    return false;
}

} // namespace

const char* StretchName(Stretch stretch) {
    switch (stretch) {
    case Stretch::Road:
        return "road";
    case Stretch::Step:
        return "step";
    case Stretch::Ridges:
        return "ridges";
    case Stretch::Incline:
        return "incline";
    case Stretch::Ceiling:
        return "ceiling";
    case Stretch::Crest:
        return "crest";
    case Stretch::Gap:
        return "gap";
    case Stretch::Log:
        return "log";
    case Stretch::Zone:
        return "zone";
    }
    return "?";
}

StretchAhead ReadStretch(const std::vector<TrackSample>& profile) {
    const std::size_t n = profile.size();
    std::size_t first = 0;
    while (first < n && profile[first].hole)
        ++first;
    if (first == n) return {};
    const float base = profile[first].ground;
    const auto height = [&](std::size_t i) {
        return profile[i].hole ? -kInfinity : profile[i].ground - base;
    };
    const auto raised = [&](std::size_t i) { return height(i) > kRaised; };
    // The end of the raised run from `i`: the first sample down again, or n.
    const auto runEnd = [&](std::size_t i) {
        while (i < n && raised(i))
            ++i;
        return i;
    };

    for (std::size_t i = first + 1; i < n; ++i) {
        const TrackSample& s = profile[i];
        if (s.clearance < kLowRoof) {
            std::size_t j = i;
            while (j + 1 < n && profile[j + 1].clearance < kLowRoof)
                ++j;
            return {Stretch::Ceiling, s.along, profile[j].along};
        }
        if (height(i) < -kHoleDepth) {
            for (std::size_t j = i + 1; j < n && profile[j].along - s.along <= kWidestGap; ++j)
                if (height(j) > -kHoleRoad) return {Stretch::Gap, s.along, profile[j].along};
            return {}; // a drop: the road goes on lower down
        }
        if (!raised(i)) continue;

        const std::size_t end = runEnd(i);
        const bool comesDown = end < n;
        float peak = 0.0f;
        for (std::size_t j = i; j < end; ++j)
            peak = std::max(peak, height(j));
        const float endAlong = profile[std::min(end, n - 1)].along;
        if (comesDown && endAlong - s.along < kShortestRaise) {
            // A bump: a row of them is ridges, one tall one a log.
            int bumps = 1;
            float rowEnd = endAlong;
            for (std::size_t j = end; j < n && profile[j].along - rowEnd <= kRowSpacing; ++j) {
                if (!raised(j)) continue;
                const std::size_t next = runEnd(j);
                if (next == n || profile[next].along - profile[j].along >= kShortestRaise) break;
                ++bumps;
                rowEnd = profile[next].along;
                j = next;
            }
            if (bumps == 1 && peak >= kLogHeight) return {Stretch::Log, s.along, endAlong};
            return {Stretch::Ridges, s.along, rowEnd};
        }
        std::size_t face = i;
        while (face < end && height(face) < std::min(kFaceHeight, 0.8f * peak))
            ++face;
        const float before = profile[i - 1].along;
        if (peak >= kFaceHeight && profile[face].along - before <= kFaceLength)
            return {Stretch::Step, s.along, s.along + kFaceLength};
        if (comesDown) return {Stretch::Crest, s.along, endAlong};
        if (peak / (endAlong - before) >= kSteepSlope) return {Stretch::Incline, s.along, endAlong};
        return {};
    }
    return {};
}

DrivePolicy::Want DrivePolicy::WantFor(CarSwitch& slot) const {
    Want want;
    switch (_stretch) {
    case Stretch::Road:
        return want;
    case Stretch::Step:
        want = {"monster_truck", 1.0f};
        break;
    case Stretch::Ridges:
    case Stretch::Incline:
        want = {"big_wheels", 1.0f};
        break;
    case Stretch::Ceiling:
        want = {"big_wheels", -1.0f};
        break;
    case Stretch::Crest:
        want = {"bender", 1.0f};
        break;
    case Stretch::Gap:
        want = {"bender", -1.0f};
        break;
    case Stretch::Log:
        want = {"motorcycle", 1.0f};
        break;
    case Stretch::Zone:
        want = {_zoneCar, 1.0f};
        break;
    }
    // A type the player does not own (or this game does not have): the geometry only suggested
    // it, so the one driving goes on at full drive; a zone would have named a type owned by now.
    if (!OwnsType(slot, want.carId)) want = {};
    return want;
}

BotInput DrivePolicy::Decide(World& world, CarSwitch& slot, glm::vec3 forward, double time) {
    auto* body = slot.HasCar() ? slot.GetComponent<ICompositeRigidbody>() : nullptr;
    if (!body) return {};
    forward.y = 0.0f;
    forward = glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 pivot = body->PrimaryPosition();
    const float along = glm::dot(pivot, forward);
    const LayerMask mask = Obstacles();

    std::vector<TrackSample> profile;
    const glm::vec3 flat(pivot.x, 0.0f, pivot.z);
    for (float d = 0.0f; d <= kScanLength; d += kSampleSpacing)
        profile.push_back(Sample(world, flat + forward * d, d, pivot.y, mask));
    const StretchAhead ahead = ReadStretch(profile);

    // A zone shows its colour: the one the vehicle is in, else the nearest ahead.
    const CarConfig* zoneCar = nullptr;
    float zoneEnd = along;
    if (slot.Expectation().TryGetExpectedCar(zoneCar)) {
        zoneEnd = along + kHold;
    } else {
        for (float d = 1.0f; d <= kZoneLead && !zoneCar; d += 1.0f)
            if ((zoneCar = ZoneAt(world, flat + forward * d, pivot.y, mask))) zoneEnd = along + d + kHold;
    }

    if (zoneCar) {
        _stretch = Stretch::Zone;
        _zoneCar = zoneCar->CarId();
        _until = zoneEnd;
    } else {
        const float lead = ahead.stretch == Stretch::Gap ? kGapLead : kLead;
        const bool seen = ahead.stretch != Stretch::Road && ahead.start <= lead;
        if (seen && ahead.stretch == _stretch) {
            _until = std::max(_until, along + ahead.end + kHold);
        } else if (along >= _until) {
            _stretch = seen ? ahead.stretch : Stretch::Road;
            _until = seen ? along + ahead.end + kHold : along;
        }
    }

    const Want want = WantFor(slot);
    BotInput input{StickFor(want.height), false};
    if (!want.carId.empty() && slot.GetCarConfig().CarId() != want.carId &&
        time - _lastPress >= kPressInterval) {
        input.pressSwitch = true;
        _lastPress = time;
    }
    const BotInput recovering = Recover(time, along);
    if (recovering.stick.x < 0.0f) input.stick = recovering.stick;
    // With one type owned there is no switch button to press.
    if (recovering.pressSwitch && slot.AtLeastTwoCarsAreOwned() && time - _lastPress >= kPressInterval) {
        // Another type, kept until the vehicle is past the place it stuck at.
        input.pressSwitch = true;
        _lastPress = time;
        _stretch = Stretch::Road;
        _until = along + kLead;
    }
    return input;
}

BotInput DrivePolicy::Recover(double time, float along) {
    if (along > _bestAlong + kHeadway || _bestTime < 0.0) {
        if (along > _bestAlong + kLead) _reverses = 0;
        _bestAlong = std::max(_bestAlong, along);
        _bestTime = time;
    }
    BotInput input;
    if (time < _reverseUntil) {
        input.stick = glm::vec2(-1.0f, 0.0f);
        return input;
    }
    if (time - _bestTime < kStuckTime) return input;
    _bestTime = time;
    if (++_reverses > kReversesBeforeAnotherType) {
        _reverses = 0;
        input.pressSwitch = true;
        return input;
    }
    _reverseUntil = time + kReverseTime;
    input.stick = glm::vec2(-1.0f, 0.0f);
    return input;
}

} // namespace rl
