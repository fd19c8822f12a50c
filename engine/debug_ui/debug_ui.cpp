/*
 * Draws the overlay and developer menu with Dear ImGui and feeds it the window's raw events.
 * Create sets up the ImGui context and its two backends, and the constructor then hooks the
 * window's events, where F3 and F4 flip the flags that OnRenderUi reads. Each drawn frame runs
 * from the backends' NewFrame calls to RenderDrawData. Panels are callbacks kept in a list and
 * called while the menu is open and expanded.
 */
#include "engine/debug_ui/debug_ui.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"
#include "engine/window/window_system.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace rl {

struct DebugUi::State {
    ImGuiContext* context = nullptr;
    struct Panel {
        int id;
        std::string name;
        std::function<void()> draw;
    };
    std::vector<Panel> panels;
    // Raised before use, so ids start at 1 and are not reused after a panel is removed.
    int lastPanel = 0;
    // The frame time shown, smoothed so that it can be read: each frame moves it a tenth of the way.
    double smoothedSeconds = 0.0;
};

std::unique_ptr<DebugUi> DebugUi::Create(WindowSystem& window, std::string& error) {
    // Checked before anything is made, so this refusal has nothing to undo.
    if (window.IsGles()) {
        error = "the debug UI draws with desktop OpenGL only, not OpenGL ES";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    IMGUI_CHECKVERSION();
    state->context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini in the player's working folder
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.NativeWindow()),
                                      window.NativeContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui::DestroyContext(state->context);
        error = "Dear ImGui cannot draw in this window";
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<DebugUi>(new DebugUi(window, std::move(state)));
}

DebugUi::DebugUi(WindowSystem& window, std::unique_ptr<State> state)
    : _window(window)
    , _state(std::move(state)) {
    _window.SetRawEventListener([this](const void* raw) {
        const auto& event = *static_cast<const SDL_Event*>(raw);
        ImGui_ImplSDL2_ProcessEvent(&event);
        // ImGui has already had the event by now. Key repeats are dropped, or holding F3 would
        // make the overlay flicker.
        if (event.type != SDL_KEYDOWN || event.key.repeat) return;
        if (event.key.keysym.sym == SDLK_F3) _overlay = !_overlay;
        if (event.key.keysym.sym == SDLK_F4) _menu = !_menu;
    });
}

DebugUi::~DebugUi() {
    // The listener captures `this` and calls into ImGui, so it goes before either is torn down.
    // The backends follow, and the context they work in goes last.
    _window.SetRawEventListener({});
    // Its GL objects go while the window's context is current; without one there is nothing to free.
    if (_window.EnsureContext()) ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_state->context);
}

int DebugUi::AddPanel(std::string name, std::function<void()> draw) {
    const int id = ++_state->lastPanel;
    _state->panels.push_back({id, std::move(name), std::move(draw)});
    return id;
}

void DebugUi::RemovePanel(int panel) {
    std::erase_if(_state->panels, [panel](const State::Panel& p) { return p.id == panel; });
}

void DebugUi::OnRenderUi(World& world) {
    const double delta = world.Time().unscaledDeltaTime;
    double& smoothed = _state->smoothedSeconds;
    // Zero means no frame yet, so the first one is taken whole. After that, a 36 ms frame on a
    // shown 16 ms gives 18 ms. This runs even with everything hidden, so the overlay opens on a
    // settled figure.
    smoothed = smoothed == 0.0 ? delta : smoothed + (delta - smoothed) * 0.1;
    // Leaves before NewFrame, because a frame once begun has to reach Render below.
    if (!_overlay && !_menu) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (_overlay) {
        const RenderSystem* renderer = world.FindSystem<RenderSystem>();
        ImGui::SetNextWindowPos({8, 8});
        ImGui::SetNextWindowBgAlpha(0.6f);
        ImGui::Begin("Overlay", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing);
        // The rate comes from the smoothed time, so it agrees with the line below: 0.02 s shows 50
        // fps and 20.00 ms.
        ImGui::Text("%.0f fps", smoothed > 0.0 ? 1.0 / smoothed : 0.0);
        ImGui::Text("%.2f ms a frame", smoothed * 1000.0);
        ImGui::Text("%zu draw calls", renderer ? renderer->DrawCallsLastFrame() : std::size_t(0));
        ImGui::End();
    }
    if (_menu) {
        ImGui::SetNextWindowPos({8, 96}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize({320, 240}, ImGuiCond_FirstUseEver);
        // The window's close button clears `_menu`, the same flag F4 flips. Begin answers false
        // when the window is collapsed, and the panels are then not called.
        if (ImGui::Begin("Developer menu", &_menu)) {
            // A panel's callback may add or remove panels: walk a copy.
            const std::vector<State::Panel> panels = _state->panels;
            for (const State::Panel& panel : panels)
                if (ImGui::CollapsingHeader(panel.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    // Scopes widget ids to the panel, so two panels can each have a button with
                    // the same label.
                    ImGui::PushID(panel.id);
                    panel.draw();
                    ImGui::PopID();
                }
        }
        // ImGui wants End after every Begin, even one that answered false, so it stays outside the
        // if.
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace rl
