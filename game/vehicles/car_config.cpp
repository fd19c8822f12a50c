/*
 * Binds the location, vehicle type and type list assets to their content fields and checks them
 * once loaded. Ids are normalized before they are tested or compared, by the type's own check and
 * by the list's, so the order of the two does not matter. Checks add to the problem list and carry
 * on, so one load can report several faults. The helpers at the end turn an unlocking level index
 * into availability and into a number to display.
 */
#include "game/vehicles/car_config.h"

#include "engine/core/errors.h"
#include "game/levels/level_progress.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace rl {
namespace {

// A fixed set of characters, so the result does not depend on the locale, and a negative char is
// no problem as it would be for std::isspace.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// base() of the reverse search points just past the last character kept: " truck " gives positions
// 1 and 6, hence "truck". In an all-blank text first is the end and last the beginning, so the
// comparison fails and the result is empty.
std::string Trimmed(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

void LocationConfig::Reflect(TypeBuilder<LocationConfig>& t) {
    t.Base<Asset>()
        .Field("Screenshot", &LocationConfig::Screenshot)
        .Field("ScreenshotWithCar", &LocationConfig::ScreenshotWithCar)
        .Field("Icon", &LocationConfig::Icon)
        .Field("IconBack", &LocationConfig::IconBack)
        .Field("IconOutline", &LocationConfig::IconOutline);
}

void CarConfig::Reflect(TypeBuilder<CarConfig>& t) {
    t.Base<Asset>()
        .Field("_skins", &CarConfig::_skins)
        .Field("_id", &CarConfig::_id)
        .Field("_icon", &CarConfig::_icon)
        .Field("_storeSilhouetteIcon", &CarConfig::_storeSilhouetteIcon)
        .CheckLoaded(&CarConfig::CheckLoaded);
}

// An id that was written by hand is only trimmed and keeps its case. A blank or default one is
// derived from the file name: "Monster Truck.asset" gives "monstertruck".
void CarConfig::NormalizeId() {
    std::string id = Trimmed(_id);
    if (id.empty() || id == kDefaultId) {
        id = std::filesystem::path(Name()).stem().string();
        std::erase(id, ' ');
        // Lowers A to Z only; the bytes of other letters pass through unchanged, whatever the
        // locale.
        std::transform(id.begin(), id.end(), id.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    }
    _id = std::move(id);
}

void CarConfig::CheckLoaded(std::vector<ContentProblem>& problems) {
    // Has to come first, or a blank id that the file name can supply would be reported as missing.
    NormalizeId();
    if (_id.empty())
        problems.push_back({"/_id", "expected an identifier, or a file name that gives one, found neither"});
    if (_skins.empty()) problems.push_back({"/_skins", "expected at least one skin, found none"});
    for (std::size_t i = 0; i < _skins.size(); ++i)
        if (!_skins[i].Template)
            problems.push_back(
                {"/_skins/" + std::to_string(i) + "/Template", "expected a vehicle template, found none"});
}

void CarConfigList::Reflect(TypeBuilder<CarConfigList>& t) {
    t.Base<Asset>()
        .Field("_carConfigs", &CarConfigList::_carConfigs)
        .CheckLoaded(&CarConfigList::CheckLoaded);
}

CarConfig& CarConfigList::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw ArgumentOutOfRangeError("index", Name() + ": /fields/_carConfigs: vehicle type index " +
                                                   std::to_string(index) + " is outside the list of " +
                                                   std::to_string(Count()) + " types.");
    return *_carConfigs[static_cast<std::size_t>(index)];
}

// Compares addresses, not ids: another object with the same id gives -1, and an empty entry
// matches nothing.
int CarConfigList::IndexOf(const CarConfig& car) const {
    for (int i = 0; i < Count(); ++i)
        if (_carConfigs[static_cast<std::size_t>(i)].Get() == &car) return i;
    return -1;
}

void CarConfigList::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (_carConfigs.empty())
        problems.push_back({"/_carConfigs", "expected at least one vehicle type, found none"});
    for (std::size_t i = 0; i < _carConfigs.size(); ++i) {
        const std::string at = "/_carConfigs/" + std::to_string(i);
        if (!_carConfigs[i]) {
            problems.push_back({at, "expected a vehicle type, found none"});
            // The lines below dereference the entry, so an empty one stops here while the rest are
            // still checked.
            continue;
        }
        // The types may be checked after the list: their ids are made whole here too.
        _carConfigs[i]->NormalizeId();
        // Earlier entries were normalized in their own turn, so final ids are compared. Each
        // duplicate is reported once, against the first holder of the id: for a, b, a, a, entries
        // 2 and 3 both name entry 0.
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (!_carConfigs[earlier] || _carConfigs[earlier]->CarId() != _carConfigs[i]->CarId()) continue;
            problems.push_back({at, "expected a vehicle type whose id is unique in the list, found \"" +
                                        _carConfigs[i]->CarId() + "\", the id of entry " +
                                        std::to_string(earlier) + " too"});
            break;
        }
    }
}

namespace CarConfigUtils {

// The comparison is strict: when the next level index is 3, a skin with unlocking index 2 is
// available and one with 3 is not.
bool IsAvailable(INextLevelIndexProvider& levelProgress, int unlockingLevelIndex) {
    return unlockingLevelIndex < levelProgress.NextLevelIndex();
}

// Turns an index counted from 0 into a number counted from 1, kept within 1 and the largest int: 4
// gives 5, -5 gives 1, and the largest int gives itself.
int UnlockingLevelNumber(int unlockingLevelIndex) {
    // In 64 bits, so that the last index designer data can hold does not overflow.
    const int64_t number = std::max<int64_t>(1, int64_t{unlockingLevelIndex} + 1);
    return static_cast<int>(std::min<int64_t>(number, std::numeric_limits<int>::max()));
}

} // namespace CarConfigUtils
} // namespace rl
