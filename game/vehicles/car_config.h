#pragma once
// Vehicle types as designer data: each type (car, monster truck, motorcycle...) is a CarConfig with
// an identifier, icons and its skins, each skin a whole vehicle template with its presentation and
// unlock rule. CarConfigList orders all types: the switch cycles in that order, index 0 is the type
// every track slot starts with, and a type's index in it is the active car index of the game.

#include "engine/assets/import/imported_assets.h"
#include "engine/assets/template.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class INextLevelIndexProvider;

// The backdrop pictures shown with a skin on the unlock screens.
class LocationConfig final : public Asset {
public:
    Ref<Image> Screenshot;
    Ref<Image> ScreenshotWithCar;
    Ref<Image> Icon;
    Ref<Image> IconBack;
    Ref<Image> IconOutline;

    static void Reflect(TypeBuilder<LocationConfig>& t);
};

class CarConfig final : public Asset {
public:
    struct SkinData {
        // The vehicle body made for this skin: its root carries the composite body, the wheels,
        // the height controller and, optionally, a CarPivotOverride.
        Ref<rl::Template> Template;
        Ref<Image> Icon;
        Ref<LocationConfig> Location;  // may be empty
        bool UnlockedOnLevels = false; // earned by reaching a level rather than bought
        int32_t UnlockingLevelIndex = 0;
    };

    static constexpr std::string_view kDefaultId = "ID";

    // The key under which ownership and active skins are saved; never empty once loaded.
    const std::string& CarId() const { return _id; }
    void SetCarId(std::string id) { _id = std::move(id); }
    // Index 0 is the base skin.
    const std::vector<SkinData>& Skins() const { return _skins; }
    std::vector<SkinData>& Skins() { return _skins; }
    const Ref<Image>& Icon() const { return _icon; }
    const Ref<Image>& StoreSilhouetteIcon() const { return _storeSilhouetteIcon; }

    // An identifier left empty, blank or "ID" becomes the asset's file name without its extension,
    // in lower case and without spaces ("Monster Truck.json" gives "monstertruck"); any other is
    // trimmed. Doing it again changes nothing.
    void NormalizeId();
    // Normalises the id; an id still empty, no skin, or a skin without a template is an error.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CarConfig>& t);

private:
    std::vector<SkinData> _skins;
    std::string _id{kDefaultId};
    Ref<Image> _icon;
    Ref<Image> _storeSilhouetteIcon;
};

class CarConfigList final : public Asset {
public:
    int Count() const { return static_cast<int>(_carConfigs.size()); }
    // Throws ArgumentOutOfRangeError ("index") outside 0..Count()-1, naming the list's file.
    CarConfig& operator[](int index) const;
    // The index of `car` in the list, or -1.
    int IndexOf(const CarConfig& car) const;
    const std::vector<Ref<CarConfig>>& CarConfigs() const { return _carConfigs; }

    auto begin() const { return _carConfigs.begin(); }
    auto end() const { return _carConfigs.end(); }

    // An empty list, a missing entry, or two entries with one id (the same type twice included)
    // is an error: the switch divides by the count, and saves tell types apart by id.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CarConfigList>& t);

private:
    std::vector<Ref<CarConfig>> _carConfigs;
};

namespace CarConfigUtils {
// A skin unlocked from the level `unlockingLevelIndex` is available once that level is passed.
bool IsAvailable(INextLevelIndexProvider& levelProgress, int unlockingLevelIndex);
// The level number the player sees for that unlocking level (numbers start at 1).
int UnlockingLevelNumber(int unlockingLevelIndex);
} // namespace CarConfigUtils

} // namespace rl
