#pragma once
// A headless world with a UI for the UI's tests: canvases and elements built in code or read from a
// content folder of the test's own, on a screen whose size the test sets, with pointers the test
// gives frame by frame.

#include "engine/headless_systems.h"
#include "engine/input/input_system.h"
#include "engine/render/headless_renderer.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/scripted_input.h"
#include "tests/support/temp_content.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rl::test {

// Where an element goes in its parent, as designer data says it.
struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

// How the test gives the UI its input: a state it sets whole, or events pushed into the input
// system, which then runs before the UI as in a window.
enum class UiInput { Scripted, Pushed };

class UiWorldTest : public ::testing::Test {
protected:
    explicit UiWorldTest(UiInput kind = UiInput::Scripted) {
        if (kind == UiInput::Pushed) events = &world.AddSystem(std::make_unique<InputSystem>());
        RegisterHeadlessSystems(world);
        world.RegisterScene("test", [](Scene&) {});
        world.LoadScene("test");
        renderer = world.FindSystem<HeadlessRenderer>();
        ui = world.FindSystem<ui::UiSystem>();
        if (kind == UiInput::Scripted) input = &world.AddSystem(std::make_unique<ScriptedInput>());
    }

    // A hierarchy built in one creation batch, as an instantiated template is.
    GameObject& Build(const std::string& name, const std::function<void(GameObject&)>& build,
                      GameObject* parent = nullptr) {
        return world.CreateHierarchy(*world.ActiveScene(), name, build, parent);
    }

    void SetScreen(float width, float height) { renderer->SetScreenViewport({width, height}); }

    // A screen-space canvas; at a reference of the screen's size a unit is a pixel.
    ui::Canvas& MakeCanvas(const std::string& name, glm::vec2 reference = {1280.0f, 720.0f},
                           int sortOrder = 0, float match = 0.0f) {
        ui::Canvas* canvas = nullptr;
        Build(name, [&](GameObject& object) {
            object.AddComponent<ui::RectTransform>();
            canvas = &object.AddComponent<ui::Canvas>([&](ui::Canvas& c) {
                c.SetReferenceResolution(reference);
                c.SetSortOrder(sortOrder);
                c.SetMatchWidthOrHeight(match);
            });
        });
        return *canvas;
    }

    // An element under `parent`, with an Image of `color` unless `image` is false, and whatever
    // `more` adds.
    GameObject& Element(GameObject& parent, const std::string& name, const Placement& at,
                        Color color = {1, 1, 1, 1}, bool image = true,
                        const std::function<void(GameObject&)>& more = {}) {
        return Build(
            name,
            [&](GameObject& object) {
                object.AddComponent<ui::RectTransform>([&](ui::RectTransform& r) {
                    r.SetAnchors(at.anchorMin, at.anchorMax);
                    r.SetPivot(at.pivot);
                    r.SetAnchoredPosition(at.position);
                    r.SetSizeDelta(at.size);
                });
                if (image) object.AddComponent<ui::Image>([&](ui::Image& i) { i.SetColor(color); });
                if (more) more(object);
            },
            &parent);
    }
    GameObject& Element(ui::Canvas& canvas, const std::string& name, const Placement& at,
                        Color color = {1, 1, 1, 1}, bool image = true,
                        const std::function<void(GameObject&)>& more = {}) {
        return Element(canvas.GetGameObject(), name, at, color, image, more);
    }

    static ui::RectTransform& RectOf(const GameObject& object) {
        return *object.GetComponent<ui::RectTransform>();
    }

    void Frame() { world.Step(1.0 / 60.0); }

    // One frame with these pointers.
    void Pointers(std::vector<Pointer> pointers) {
        input->state.pointers = std::move(pointers);
        Frame();
    }
    // A press and release at one point, over two frames.
    void Tap(float x, float y, uint32_t id = 1) {
        Pointers({{id, x, y, PointerPhase::Began}});
        Pointers({{id, x, y, PointerPhase::Ended}});
        Pointers({});
    }

    TempContent folder;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
    HeadlessRenderer* renderer = nullptr;
    ui::UiSystem* ui = nullptr;
    ScriptedInput* input = nullptr; // with UiInput::Scripted
    InputSystem* events = nullptr;  // with UiInput::Pushed
};

} // namespace rl::test
