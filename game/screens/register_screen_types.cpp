/*
 * Registers the screen types with the reflection system under the names that data uses.
 * Interfaces, and the bases shown here, come before the types whose Reflect names them, and
 * Component itself is not defined here, so the engine's registration has to run first. A new type
 * belongs after everything it builds on.
 */
#include "game/screens/register_screen_types.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "game/screens/game_screen.h"
#include "game/screens/open_screen_behaviour.h"
#include "game/screens/raycast_blocker.h"
#include "game/screens/screen_animations.h"
#include "game/screens/screen_buttons.h"
#include "game/screens/state_screen.h"
#include "game/screens/ui_screen_animations.h"

namespace rl {

void RegisterScreenTypes() {
    // Repeats the enum of ease.h by hand, 0 to 30. A new ease goes at the end of both lists and
    // also needs its case in GetValue, or using it throws.
    DefineEnum<Ease>("Ease", {{"Linear", 0},      {"InSine", 1},     {"OutSine", 2},     {"InOutSine", 3},
                              {"InQuad", 4},      {"OutQuad", 5},    {"InOutQuad", 6},   {"InCubic", 7},
                              {"OutCubic", 8},    {"InOutCubic", 9}, {"InQuart", 10},    {"OutQuart", 11},
                              {"InOutQuart", 12}, {"InQuint", 13},   {"OutQuint", 14},   {"InOutQuint", 15},
                              {"InExpo", 16},     {"OutExpo", 17},   {"InOutExpo", 18},  {"InCirc", 19},
                              {"OutCirc", 20},    {"InOutCirc", 21}, {"InBack", 22},     {"OutBack", 23},
                              {"InOutBack", 24},  {"InElastic", 25}, {"OutElastic", 26}, {"InOutElastic", 27},
                              {"InBounce", 28},   {"OutBounce", 29}, {"InOutBounce", 30}});
    // Follows Ease, which is the type of one of its members.
    DefineValueType<TweenData>("TweenData");
    AddValueStruct(TypeOf<TweenData>(), {StructMemberOf("Delay", &TweenData::Delay),
                                         StructMemberOf("Duration", &TweenData::Duration),
                                         StructMemberOf("Ease", &TweenData::Ease),
                                         StructMemberOf("Overshoot", &TweenData::Overshoot)});

    // Both come ahead of GameScreen, which implements the two of them.
    DefineInterface<IGameScreen>("IGameScreen");
    DefineInterface<IScreenListener>("IScreenListener");
    DefineType<GameScreen>("GameScreen");
    DefineType<OpenScreenBehaviour>("OpenScreenBehaviour");
    DefineType<StateScreen>("StateScreen");
    DefineInterface<IRaycastBlocker>("IRaycastBlocker");
    DefineType<RaycastBlocker>("RaycastBlocker");
    DefineType<ScreenButton>("ScreenButton");
    DefineType<OpenScreenButton>("OpenScreenButton");
    DefineType<CloseScreenButton>("CloseScreenButton");

    // Each instantiation of the template is a type of its own and needs its own entry, so an
    // animation over another pair of value types needs one more line here. In the third pair the
    // designer's value is a vec3 of Euler angles, while the tweener moves a quaternion.
    DefineType<ScreenAnimation<float, float>>("ScreenAnimation<float, float>");
    DefineType<ScreenAnimation<glm::vec3, glm::vec3>>("ScreenAnimation<vec3, vec3>");
    DefineType<ScreenAnimation<glm::vec3, glm::quat>>("ScreenAnimation<vec3, quat>");
    DefineType<ScreenAlphaAnimation>("ScreenAlphaAnimation");
    DefineType<ScreenCanvasGroupAlphaAnimation>("ScreenCanvasGroupAlphaAnimation");
    DefineType<ScreenGraphicAlphaAnimation>("ScreenGraphicAlphaAnimation");
    DefineType<ScreenAnchoredPositionAnimation>("ScreenAnchoredPositionAnimation");
    DefineType<ScreenLocalRotationAnimation>("ScreenLocalRotationAnimation");
    DefineType<ScreenScaleAnimation>("ScreenScaleAnimation");
    DefineType<ScreenLightIntensityAnimation>("ScreenLightIntensityAnimation");
}

} // namespace rl
