#pragma once
// The UI's test world for the widgets' tests: templates written as designer data put widgets on a
// screen-space canvas of 1280 x 720 units over the 1280 x 720 screen (a unit a pixel; canvas y goes
// up from the bottom, screen y down from the top), and pointers a test scripts frame by frame.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "tests/engine/ui/ui_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {

inline constexpr double kUiFrame = 1.0 / 60.0;

// An element whose bottom-left corner is at (x, y) of its parent, in canvas units, `w` by `h`; the
// object's id is its name, its RectTransform's the name and "Rect".
inline std::string ElementJson(const std::string& name, float x, float y, float w, float h,
                               const std::string& components = "", const std::string& children = "") {
    return fmt::format(
        R"({{"name": "{}", "id": "{}", "components": [{{"type": "RectTransform", "id": "{}Rect", "fields": {{
        "_anchorMin": [0, 0], "_anchorMax": [0, 0], "_pivot": [0, 0], "_anchoredPosition": [{}, {}],
        "_sizeDelta": [{}, {}]}}}}{}{}], "children": [{}]}})",
        name, name, name, x, y, w, h, components.empty() ? "" : ", ", components, children);
}

inline const std::string kImage = R"({"type": "UiImage"})";

class WidgetWorld : public UiWorldTest {
protected:
    explicit WidgetWorld(UiInput kind = UiInput::Scripted)
        : UiWorldTest(kind) {}

    std::string CanvasTemplate(const std::string& elements) const {
        return R"({"template": {"name": "Canvas", "components": [{"type": "RectTransform"},
            {"type": "Canvas", "fields": {"_referenceResolution": [1280, 720]}}], "children": [)" +
               elements + "]}}";
    }

    // The canvas holding `elements`, copied into the scene and given a frame to lay out; throws
    // with the first load error.
    GameObject& Load(const std::string& elements) {
        std::vector<ContentError> errors = LoadErrors(elements);
        if (!errors.empty()) throw std::logic_error(errors.front().ToString());
        GameObject& root = loaded->Instantiate(world, *world.ActiveScene());
        world.Step(kUiFrame);
        return root;
    }
    std::vector<ContentError> LoadErrors(const std::string& elements) {
        const std::string path = fmt::format("ui/widgets_{}.json", ++_files);
        folder.Write(path, CanvasTemplate(elements));
        std::vector<ContentError> errors;
        loaded = world.GetContent().LoadTemplate(path, errors);
        return errors;
    }

    // The first component of type T on an active object named `name`.
    template <class T>
    T& Find(const std::string& name) {
        std::vector<Component*> found;
        world.FindObjectsOfType(TypeOf<T>(), found);
        for (Component* component : found)
            if (component->GetGameObject().Name() == name) return dynamic_cast<T&>(*component);
        throw std::logic_error("no " + name);
    }

    // One frame with pointer `id` at a screen point (pixels, y down) in `phase`; an ended pointer
    // is gone from the frame after.
    void Pointer(PointerPhase phase, glm::vec2 screen, uint32_t id = 0) {
        input->state.pointers = {{id, screen.x, screen.y, phase}};
        world.Step(kUiFrame);
        input->state.pointers.clear();
    }
    // A press at `from`, `frames` frames of moves to `to`, and the release there.
    void Drag(glm::vec2 from, glm::vec2 to, int frames = 10) {
        Pointer(PointerPhase::Began, from);
        for (int frame = 1; frame <= frames; ++frame)
            Pointer(PointerPhase::Held, from + (to - from) * (float(frame) / float(frames)));
        Pointer(PointerPhase::Ended, to);
    }
    void Click(glm::vec2 screen) {
        Pointer(PointerPhase::Began, screen);
        Pointer(PointerPhase::Ended, screen);
    }
    // One frame in which `text` is typed.
    void Type(std::vector<TextInput> text) {
        input->state.text = std::move(text);
        world.Step(kUiFrame);
        input->state.text.clear();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Step(kUiFrame);
    }
    // A canvas point (y up) as a screen one (y down).
    static glm::vec2 Screen(float x, float y) { return {x, 720.0f - y}; }

    Template* loaded = nullptr;

private:
    int _files = 0;
};

} // namespace rl::test
