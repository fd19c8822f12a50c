/*
 * Listens to the storage's MadeOwned while enabled and answers each grant by activating the skin
 * it names.
 */
#include "game/store/skin_auto_equip.h"

namespace rl {

using MadeOwnedHandler = GlobalEventHandlerOf<const CarConfig&, int>;

void SkinAutoEquip::OnEnable() {
    _carSkinStorage->MadeOwned().Add(MadeOwnedHandler::Bind<&SkinAutoEquip::OnMadeOwned>(*this));
}

void SkinAutoEquip::OnDisable() {
    // The storage may be gone before this component is disabled.
    if (_carSkinStorage)
        _carSkinStorage->MadeOwned().Remove(MadeOwnedHandler::Bind<&SkinAutoEquip::OnMadeOwned>(*this));
}

void SkinAutoEquip::OnMadeOwned(const CarConfig& car, int skinIndex) {
    _carSkinStorage->SetActiveSkinIndex(&car, skinIndex);
}

} // namespace rl
