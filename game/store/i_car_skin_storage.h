#pragma once
// Which vehicle skins the player owns and which one of each type is active. The player owns skins,
// not vehicles: a type is owned as soon as one of its skins is, and its active skin is the look
// used whenever it is driven.
//
// Every operation that takes a CarConfig throws ArgumentNullError ("car") for a null one; a skin
// index outside the type's skins is ArgumentOutOfRangeError ("skinIndex"). Both are the caller's
// bugs: no caller passes the player's input unchecked.

#include "game/frame/listener_list.h"

namespace rl {

class CarConfig;

class ICarSkinStorage {
public:
    virtual ~ICarSkinStorage() = default;

    // 0 when none was ever set.
    virtual int GetActiveSkinIndex(const CarConfig* car) = 0;
    // Neither checks ownership nor skips an unchanged value: every call raises Updated and then
    // ActiveSkinIndexChanged.
    virtual void SetActiveSkinIndex(const CarConfig* car, int skinIndex) = 0;
    virtual ListenerList<const CarConfig&>& ActiveSkinIndexChanged() = 0;
    virtual bool IsOwned(const CarConfig* car, int skinIndex) = 0;
    virtual bool IsOwned(const CarConfig* car) = 0;
    // Owns the type through its base skin; raises Updated, not MadeOwned.
    virtual void MakeOwned(const CarConfig* car) = 0;
    // Owns one skin; when that added it, raises Updated and then MadeOwned.
    virtual void MakeOwned(const CarConfig* car, int skinIndex) = 0;
    virtual ListenerList<const CarConfig&, int>& MadeOwned() = 0;
    // When false, a skin whose unlocking level has been passed counts as owned without a claim.
    virtual bool RequireExplicitUnlockForCars() const = 0;
    // After every change of the record.
    virtual ListenerList<>& Updated() = 0;
};

} // namespace rl
