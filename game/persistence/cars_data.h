/*
 * Holds plain records and the descriptions from which the codec builds their binary, XML and JSON
 * forms.
 */
#pragma once
// The saved record of owned and active vehicle skins.

#include "game/persistence/model_description.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace rl {

struct CarSkinData {
    std::string CarId;
    // Must stay 0: three skins are written into four slots, the spare one zeroed, and reading
    // fails if that slot differs from a default record.
    int32_t SkinIndex = 0;
    bool operator==(const CarSkinData&) const = default;
};

struct ActiveSkinData {
    std::string CarId;
    int32_t ActiveSkinIndex = 0;
    bool operator==(const ActiveSkinData&) const = default;
};

struct CarsData {
    std::vector<CarSkinData> OwnedSkins;
    std::vector<ActiveSkinData> ActiveSkins;
    bool operator==(const CarsData&) const = default;
};

template <>
struct ModelDescription<CarSkinData> {
    static constexpr std::string_view ClassName = "CarSkinData";
    static constexpr bool IsValueType = true;
    // These strings are the member names in the file. Reading finds members by name, so renaming
    // one makes older saves fail as missing.
    static constexpr auto Fields =
        std::make_tuple(Field{"CarId", &CarSkinData::CarId}, Field{"SkinIndex", &CarSkinData::SkinIndex});
};

template <>
struct ModelDescription<ActiveSkinData> {
    static constexpr std::string_view ClassName = "ActiveSkinData";
    static constexpr bool IsValueType = true;
    static constexpr auto Fields = std::make_tuple(
        Field{"CarId", &ActiveSkinData::CarId}, Field{"ActiveSkinIndex", &ActiveSkinData::ActiveSkinIndex});
};

template <>
struct ModelDescription<CarsData> {
    static constexpr std::string_view ClassName = "CarsData";
    static constexpr bool IsValueType = false;
    // Tuple order sets the order in which members are written; binary reading does not depend on
    // it.
    static constexpr auto Fields = std::make_tuple(Field{"OwnedSkins", &CarsData::OwnedSkins},
                                                   Field{"ActiveSkins", &CarsData::ActiveSkins});
};

} // namespace rl
