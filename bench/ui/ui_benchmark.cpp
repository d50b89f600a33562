#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/reflect/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/kept_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_queries.h"
#include "engine/ui/widget_targets.h"

namespace wakeline {
namespace {

// An interface like the shop's: a canvas with a panel holding a grid of buttons, each with an
// icon and a label (three widgets per item), state.range(0) items.
struct ShopInterface {
    EngineContext engine{std::filesystem::temp_directory_path()};
    Scene* scene = nullptr;
    GameObject* deepest = nullptr;

    explicit ShopInterface(int items) {
        registerInputModule(engine);
        registerUiModule(engine);
        scene = &engine.runtime.scenes().loadEmpty("Bench");
        GameObject& canvas = scene->createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& panel = scene->createObject("Panel", &canvas.transform());
        RectTransform& panelRect = panel.addComponent<RectTransform>();
        panelRect.anchorMin = {0, 0};
        panelRect.anchorMax = {1, 1};
        panelRect.sizeDelta = {-80, -200};
        panel.addComponent<Image>();
        for (int index = 0; index < items; ++index) {
            GameObject& item =
                scene->createObject("Item" + std::to_string(index), &panel.transform());
            RectTransform& rect = item.addComponent<RectTransform>();
            rect.anchorMin = rect.anchorMax = {0, 1};
            rect.sizeDelta = {220, 220};
            rect.anchoredPosition = {130.0f + 240.0f * static_cast<float>(index % 4),
                                     -130.0f - 240.0f * static_cast<float>(index / 4)};
            item.addComponent<Image>();
            item.addComponent<Button>();
            GameObject& icon = scene->createObject("Icon", &item.transform());
            icon.addComponent<Image>();
            GameObject& label = scene->createObject("Label", &item.transform());
            label.addComponent<Text>().text = "SKIN";
            deepest = &label;
        }
    }
};

// One layout of every widget: what a frame does when the tree of the interface changed (an
// object activated, created or destroyed, the screen resized).
void layOutEveryWidget(benchmark::State& state) {
    ShopInterface shop(static_cast<int>(state.range(0)));
    std::vector<WidgetPlacement> placements;
    for (auto _ : state) {
        UiLayout::layOut(shop.engine.runtime, placements);
        benchmark::DoNotOptimize(placements.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(placements.size()));
}
BENCHMARK(layOutEveryWidget)->Arg(16)->Arg(64)->Arg(256);

// Times the kept layout's refresh of a frame after change(item), where item is the last item of
// the grid (the one whose label is the deepest widget).
template <class Change>
void timeKeptLayout(benchmark::State& state, Change change) {
    ShopInterface shop(static_cast<int>(state.range(0)));
    GameObject& item = shop.deepest->transform().parent()->gameObject();
    KeptLayout layout;
    layout.refresh(shop.engine.runtime);
    for (auto _ : state) {
        change(item);
        benchmark::DoNotOptimize(layout.refresh(shop.engine.runtime));
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(layout.placements().size()));
}

// Nothing that places a widget changed: the inputs compared, nothing laid out.
void keptLayoutUnchanged(benchmark::State& state) {
    timeKeptLayout(state, [](GameObject&) {});
}
BENCHMARK(keptLayoutUnchanged)->Arg(16)->Arg(64)->Arg(256);

// One item moved (like a slider's handle, or a coin flying to the counter): that item and what
// is below it laid out again.
void keptLayoutOneWidgetMoved(benchmark::State& state) {
    float step = 0;
    timeKeptLayout(state, [&](GameObject& item) {
        step = step > 100 ? 0 : step + 1;
        item.getComponent<RectTransform>()->anchoredPosition.x = step;
    });
}
BENCHMARK(keptLayoutOneWidgetMoved)->Arg(16)->Arg(64)->Arg(256);

// An object of the world switched off or on (a coin collected, an obstacle passed): the
// hierarchy changed, but not the interface's part of it.
void keptLayoutWorldObjectSwitched(benchmark::State& state) {
    ShopInterface shop(static_cast<int>(state.range(0)));
    GameObject& coin = shop.scene->createObject("Coin");
    KeptLayout layout;
    layout.refresh(shop.engine.runtime);
    for (auto _ : state) {
        coin.setActive(!coin.activeSelf());
        benchmark::DoNotOptimize(layout.refresh(shop.engine.runtime));
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(layout.placements().size()));
}
BENCHMARK(keptLayoutWorldObjectSwitched)->Arg(16)->Arg(64)->Arg(256);

// One item switched off or on: a whole new layout.
void keptLayoutWidgetSwitched(benchmark::State& state) {
    timeKeptLayout(state, [](GameObject& item) { item.setActive(!item.activeSelf()); });
}
BENCHMARK(keptLayoutWidgetSwitched)->Arg(16)->Arg(64)->Arg(256);

// A whole frame with the pointer held and moving over the grid: layout, hit test, routing, the
// draw list.
void frameWithPointerMoving(benchmark::State& state) {
    ShopInterface shop(static_cast<int>(state.range(0)));
    Input& input = *shop.engine.runtime.service<Input>();
    input.pointerDown({540, 1500});
    float y = 1500;
    for (auto _ : state) {
        y = y < 200 ? 1500 : y - 7;
        input.pointerMove({540, y});
        shop.engine.runtime.runFrame(1.0f / 30.0f);
    }
    benchmark::DoNotOptimize(shop.engine.runtime.system<EventSystem>()->drawList().data());
}
BENCHMARK(frameWithPointerMoving)->Arg(16)->Arg(64)->Arg(256);

// The runner's on-demand question for one widget three levels down.
void screenRectOfADeepWidget(benchmark::State& state) {
    ShopInterface shop(64);
    for (auto _ : state) {
        benchmark::DoNotOptimize(screenRectOf(*shop.deepest));
    }
}
BENCHMARK(screenRectOfADeepWidget);

// What the interface's look-ups face in a level: state.range(0) world objects built first, each
// with a behaviour, then three canvases (the last two on side objects, as the ads and shop
// keep theirs) and a few buttons bound to a behaviour's operation.
class Scorer final : public Behaviour {
  public:
    void Score() {}
    static void reflect(TypeBuilder<Scorer>& type) { type.operation("Score", &Scorer::Score); }
};

struct LevelInterface {
    EngineContext engine{std::filesystem::temp_directory_path()};

    explicit LevelInterface(int worldObjects) {
        registerInputModule(engine);
        registerUiModule(engine);
        engine.registry.add<Scorer>("Scorer");
        Scene& scene = engine.runtime.scenes().loadEmpty("Bench");
        Scorer* scorer = nullptr;
        for (int index = 0; index < worldObjects; ++index) {
            scorer = &scene.createObject("Buoy" + std::to_string(index)).addComponent<Scorer>();
        }
        for (const char* name : {"Canvas", "Ads", "Shops"}) {
            GameObject& canvas = scene.createObject(name);
            canvas.addComponent<Canvas>();
            for (int index = 0; index < 4; ++index) {
                GameObject& button = scene.createObject("Button", &canvas.transform());
                button.addComponent<RectTransform>().sizeDelta = {200, 100};
                button.addComponent<Button>().onClick.push_back({scorer, "Score", {}});
            }
        }
        // Enabled out of creation order, as a level's panels come and go.
        scene.findByPath("Canvas")->setActive(false);
        scene.findByPath("Canvas")->setActive(true);
    }
};

void firstActiveCanvasFromTheList(benchmark::State& state) {
    LevelInterface level(static_cast<int>(state.range(0)));
    const CanvasList& list = *level.engine.runtime.system<CanvasList>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.firstActive(level.engine.runtime));
    }
}
BENCHMARK(firstActiveCanvasFromTheList)->Arg(1000)->Arg(5000);

// The walk the list stands in for, to compare with.
void firstActiveCanvasByAWalk(benchmark::State& state) {
    LevelInterface level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(level.engine.runtime.findObjectOfType<Canvas>());
    }
}
BENCHMARK(firstActiveCanvasByAWalk)->Arg(1000)->Arg(5000);

// The autoplay's one search a level for the controls it presses.
void findBoundWidgets(benchmark::State& state) {
    LevelInterface level(static_cast<int>(state.range(0)));
    const std::vector<std::string_view> targets{"#Scorer.Score", "#Scorer.Missing"};
    for (auto _ : state) {
        auto found = findWidgetTargets(level.engine.runtime, level.engine.registry, targets);
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(findBoundWidgets)->Arg(1000)->Arg(5000);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
