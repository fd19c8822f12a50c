/*
 * Answers and changes which skins are owned and which is active, on one saved record. The public
 * operations reach that record through Consistent, directly or by way of IsOwned, which refuses a
 * null car and adds the default vehicle if it is absent. Setters then edit the record and call
 * Changed, which requests the save before telling listeners.
 */
#include "game/store/cars_data_container.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <algorithm>

namespace rl {
namespace {

bool HasOwnedEntry(const CarsData& data, const std::string& id) {
    return std::any_of(data.OwnedSkins.begin(), data.OwnedSkins.end(),
                       [&](const CarSkinData& skin) { return skin.CarId == id; });
}

void RequireSkin(const CarConfig& car, int skinIndex) {
    if (skinIndex < 0 || static_cast<std::size_t>(skinIndex) >= car.Skins().size())
        throw ArgumentOutOfRangeError(
            "skinIndex", car.Name() + ": skin index " + std::to_string(skinIndex) + " is outside the " +
                             std::to_string(car.Skins().size()) + " skins of \"" + car.CarId() + "\".");
}

} // namespace

// Any owned skin of the default vehicle satisfies the check; otherwise its skin 0 is added and a
// save requested. The next call finds that entry, so the repair does not repeat. Updated is not
// raised for it.
CarsData& CarsDataContainer::Consistent(const CarConfig* car) {
    if (!car) throw ArgumentNullError("car");
    if (!_defaultCar)
        throw InvalidOperationError(DisplayName() +
                                    ": _defaultCar names no vehicle type, and every player owns one.");
    CarsData& data = Model();
    if (!HasOwnedEntry(data, _defaultCar->CarId())) {
        data.OwnedSkins.push_back({_defaultCar->CarId(), 0});
        SaveChanges();
    }
    return data;
}

void CarsDataContainer::Changed() {
    SaveChanges();
    _updated.Raise();
}

int CarsDataContainer::GetActiveSkinIndex(const CarConfig* car) {
    const CarsData& data = Consistent(car);
    auto entry = std::find_if(data.ActiveSkins.begin(), data.ActiveSkins.end(),
                              [&](const ActiveSkinData& active) { return active.CarId == car->CarId(); });
    if (entry == data.ActiveSkins.end()) return 0;
    // With 3 skins, a stored 7 reads as 2 and a stored -1 as 0. For an empty skin list, max keeps
    // the upper bound at 0, since clamp needs low <= high. The stored value itself is left as it
    // was.
    const int last = std::max(0, static_cast<int>(car->Skins().size()) - 1);
    const int index = std::clamp(entry->ActiveSkinIndex, 0, last);
    if (index != entry->ActiveSkinIndex &&
        std::find(_warnedIds.begin(), _warnedIds.end(), car->CarId()) == _warnedIds.end()) {
        _warnedIds.push_back(car->CarId());
        log::Warning(this, "the saved active skin {} of \"{}\" is outside its {} skins; skin {} is used",
                     entry->ActiveSkinIndex, car->CarId(), car->Skins().size(), index);
    }
    return index;
}

void CarsDataContainer::SetActiveSkinIndex(const CarConfig* car, int skinIndex) {
    CarsData& data = Consistent(car);
    // Checked before the search, so a bad index throws with the active skins untouched.
    RequireSkin(*car, skinIndex);
    auto entry = std::find_if(data.ActiveSkins.begin(), data.ActiveSkins.end(),
                              [&](const ActiveSkinData& active) { return active.CarId == car->CarId(); });
    if (entry != data.ActiveSkins.end())
        entry->ActiveSkinIndex = skinIndex;
    else
        data.ActiveSkins.push_back({car->CarId(), skinIndex});
    // Updated is raised in here, so its listeners run before those of ActiveSkinIndexChanged; both
    // find the new index stored.
    Changed();
    _activeSkinIndexChanged.Raise(*car);
}

bool CarsDataContainer::IsOwned(const CarConfig* car) {
    const CarsData& data = Consistent(car); // first: it refuses a null car
    return HasOwnedEntry(data, car->CarId());
}

bool CarsDataContainer::IsOwned(const CarConfig* car, int skinIndex) {
    // The base skin is answered before the index check: an entry for skin 2 makes skin 0 owned
    // too, but not skin 1.
    const CarsData& data = Consistent(car);
    // Owning any skin of a vehicle owns its base skin.
    if (skinIndex == 0 && HasOwnedEntry(data, car->CarId())) return true;
    RequireSkin(*car, skinIndex);
    const CarConfig::SkinData& skin = car->Skins()[static_cast<std::size_t>(skinIndex)];
    // Level progress can grant a skin that has no entry in the record, unless explicit unlocking
    // is required.
    if (!_requireExplicitUnlockForCars &&
        CarConfigUtils::IsAvailable(*_levelProgress, skin.UnlockingLevelIndex))
        return true;
    return std::any_of(data.OwnedSkins.begin(), data.OwnedSkins.end(), [&](const CarSkinData& owned) {
        return owned.CarId == car->CarId() && owned.SkinIndex == skinIndex;
    });
}

void CarsDataContainer::MakeOwned(const CarConfig* car) {
    // Besides skipping duplicates, this call rejects a null car before it is dereferenced below.
    if (IsOwned(car)) return;
    Model().OwnedSkins.push_back({car->CarId(), 0});
    Changed();
}

void CarsDataContainer::MakeOwned(const CarConfig* car, int skinIndex) {
    // A skin granted by level progress counts as owned, so it is neither stored nor announced.
    if (IsOwned(car, skinIndex)) return;
    Model().OwnedSkins.push_back({car->CarId(), skinIndex});
    Changed();
    _madeOwned.Raise(*car, skinIndex);
}

void CarsDataContainer::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_defaultCar)
        problems.push_back({"/_defaultCar", "expected the vehicle type every player owns, found none"});
}

} // namespace rl
