// The UI's layout and hit test against the same work done by hand. 500 widgets in a grid on a
// screen-space canvas, 20 columns of 48 x 24 units with 4 between, on a 1920 x 1080 screen (a
// reference of 1280 x 720, so 1.5 pixels a unit); 200 pointer positions spread over the screen.
//
//     build/release/bench/ridgeline_bench --benchmark_filter=Ui
//
// BM_UiLayout500: the whole canvas laid out again (as after a resize) and the 200 points hit-tested
// through the UI system. BM_UiPlacementByHand500: the same rectangles computed with the grid's
// arithmetic in screen pixels, and the points tested against them in a plain loop, topmost first.

#include "engine/headless_systems.h"
#include "engine/render/headless_renderer.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace rl {
namespace {

constexpr int kWidgets = 500;
constexpr int kColumns = 20;
constexpr glm::vec2 kCell{48.0f, 24.0f};
constexpr float kSpacing = 4.0f;
constexpr glm::vec2 kScreen{1920.0f, 1080.0f};
constexpr float kScale = 1.5f;
constexpr glm::vec2 kGridOrigin{10.0f, 10.0f}; // units from the canvas's top-left

std::vector<glm::vec2> Points() {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 200; ++i)
        points.push_back({float((i * 397) % 1920), float((i * 211) % 1080)});
    return points;
}

struct UiScene {
    UiScene() {
        RegisterHeadlessSystems(world);
        world.FindSystem<HeadlessRenderer>()->SetScreenViewport({kScreen.x, kScreen.y});
        world.RegisterScene("bench", [](Scene&) {});
        world.LoadScene("bench");
        ui = world.FindSystem<ui::UiSystem>();
        Scene& scene = *world.ActiveScene();
        world.CreateHierarchy(scene, "Canvas", [&](GameObject& canvas) {
            canvas.AddComponent<ui::RectTransform>();
            canvas.AddComponent<ui::Canvas>();
            GameObject& grid = scene.CreateGameObject("Grid", &canvas);
            grid.AddComponent<ui::RectTransform>([](ui::RectTransform& r) {
                r.SetAnchors({0, 0}, {1, 1});
                r.SetSizeDelta({0, 0});
            });
            grid.AddComponent<ui::GridLayoutGroup>([](ui::GridLayoutGroup& g) {
                g.SetPadding({kGridOrigin.x, 0, kGridOrigin.y, 0});
                g.SetCellSize(kCell);
                g.SetSpacing({kSpacing, kSpacing});
                g.SetColumns(kColumns);
            });
            for (int i = 0; i < kWidgets; ++i) {
                GameObject& widget = scene.CreateGameObject("Widget " + std::to_string(i), &grid);
                widget.AddComponent<ui::RectTransform>();
                widget.AddComponent<ui::Image>();
            }
        });
        world.Step(1.0 / 60.0);
        widgets = &world.ActiveScene()->Root(0).Child(0);
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, {}}};
    ui::UiSystem* ui = nullptr;
    GameObject* widgets = nullptr;
};

// The grid's rectangles in screen pixels, by hand.
void PlaceByHand(std::vector<ui::Rect>& out) {
    out.clear();
    for (int i = 0; i < kWidgets; ++i) {
        const glm::vec2 min = kGridOrigin + glm::vec2(float(i % kColumns), float(i / kColumns)) * (kCell + kSpacing);
        out.push_back({min * kScale, (min + kCell) * kScale});
    }
}

int HitByHand(const std::vector<ui::Rect>& rects, glm::vec2 point) {
    for (int i = int(rects.size()); i-- > 0;)
        if (rects[std::size_t(i)].Contains(point)) return i;
    return -1;
}

void BM_UiLayout500(benchmark::State& state) {
    UiScene scene;
    const std::vector<glm::vec2> points = Points();
    // Both ways must find the same widgets, or the comparison means nothing.
    std::vector<ui::Rect> rects;
    PlaceByHand(rects);
    for (const glm::vec2 point : points) {
        const int byHand = HitByHand(rects, point);
        const GameObject* hit = scene.ui->Raycast(point);
        if ((byHand < 0) != (hit == nullptr) || (hit && hit != &scene.widgets->Child(std::size_t(byHand)))) {
            state.SkipWithError("the UI and the hand placement disagree");
            return;
        }
    }
    int hits = 0;
    for (auto _ : state) {
        scene.ui->MarkLayoutDirty();
        scene.ui->LayoutNow(scene.world);
        for (const glm::vec2 point : points)
            hits += scene.ui->Raycast(point) != nullptr;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_UiLayout500);

void BM_UiPlacementByHand500(benchmark::State& state) {
    const std::vector<glm::vec2> points = Points();
    std::vector<ui::Rect> rects;
    int hits = 0;
    for (auto _ : state) {
        PlaceByHand(rects);
        benchmark::ClobberMemory();
        for (const glm::vec2 point : points)
            hits += HitByHand(rects, point) >= 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_UiPlacementByHand500);

} // namespace
} // namespace rl
