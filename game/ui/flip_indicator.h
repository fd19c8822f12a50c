#pragma once
// The running count of a flip series on the game screen: at every flip of a series its text element
// shows, worded by _format with the count ("Flip x2"), and each flip hides it again
// _congratsDuration seconds (of game time) later, its own hide: a flip half a second after another
// is hidden by the first one's hide, half a second after it showed.
//
//     {"type": "FlipIndicator", "fields": {"_tmpText": {"ref": "flip_text"}, "_congratsDuration": 1,
//         "_format": "Flip x{0:0}"}}

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "game/vehicles/flip_bonus.h"

#include <string>
#include <vector>

namespace rl {

class FlipIndicator final : public Component {
public:
    void Construct(Ref<FlipBonus> flipBonus) { _flipBonus = flipBonus; }

    const std::string& Format() const { return _format; }
    void SetFormat(std::string format) { _format = std::move(format); }

    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<FlipIndicator>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnFlipSeriesDone(int count);
    void SetShown(bool shown);

    Ref<ui::Text> _tmpText;
    float _congratsDuration = 1.0f;
    std::string _format = "Flip x{0:0}";

    Ref<FlipBonus> _flipBonus;
    // Game time at which each flip shown so far hides the text, earliest first.
    std::vector<double> _hideAt;
};

} // namespace rl
