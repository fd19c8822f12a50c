#pragma once
// Makes the Button on its object the screen's default one: Enter presses it, and Space too with
// _space (off where Space already means something on that screen: before the race it is the next
// vehicle). It presses only while its object is active and the button interactable, so a hidden
// banner's button takes no key.
//
//     {"type": "KeyboardButton", "fields": {"_space": false}}

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <vector>

namespace rl {

class KeyboardButton final : public Component {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<KeyboardButton>& t);

protected:
    void Update() override;

private:
    bool _space = true;
};

} // namespace rl
