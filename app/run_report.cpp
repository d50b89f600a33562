/*
 * Assembles the report as one JSON object. buildRunReport writes the totals and saved values,
 * collects a section from each named system, then walks the objects of the active scene and of the
 * persistent one. Each object passes through reportObject and reportComponent, where isScalar
 * decides which field values stay. One FieldDescription serves the whole walk and carries the
 * lookup from an asset to its path.
 */
#include "app/run_report.h"

#include "engine/content/engine_context.h"
#include "engine/reflect/field_description.h"
#include "engine/storage/progress_store.h"

namespace wakeline {
namespace {

// Plain values and small vectors; lists, bindings and records stay out of the report.
bool isScalar(const nlohmann::json& value) {
    // Null counts as primitive, so a field written as null stays in the report instead of
    // vanishing.
    if (value.is_primitive()) {
        return true;
    }
    // One to four numbers pass, such as [0.5, 1, 0]; an empty array, five numbers or an array
    // holding a string does not.
    if (!value.is_array() || value.empty() || value.size() > 4) {
        return false;
    }
    for (const auto& entry : value) {
        if (!entry.is_number()) {
            return false;
        }
    }
    return true;
}

// The type may be null: the entry is then named "component" and has no "fields", but its state is
// still asked for.
nlohmann::json reportComponent(const Component& component, const ComponentType* type,
                               const FieldDescription& description) {
    nlohmann::json entry;
    entry["type"] = type ? type->name : "component";
    // Only a Behaviour has an enabled flag, so other components get no "enabled" key at all.
    if (const auto* behaviour = dynamic_cast<const Behaviour*>(&component)) {
        entry["enabled"] = behaviour->enabled();
    }
    if (type) {
        nlohmann::json fields = nlohmann::json::object();
        for (const FieldInfo& field : type->fields) {
            nlohmann::json value = field.write(component, description);
            if (isScalar(value)) {
                fields[field.name] = std::move(value);
            }
        }
        entry["fields"] = std::move(fields);
    }
    nlohmann::json state = nlohmann::json::object();
    // State starts as an empty object, so a component that adds nothing leaves no "state" key
    // behind.
    component.reportState(state);
    if (!state.empty()) {
        entry["state"] = std::move(state);
    }
    return entry;
}

nlohmann::json reportObject(const GameObject& object, const EngineContext& context,
                            const FieldDescription& description) {
    nlohmann::json entry;
    entry["path"] = object.path();
    entry["active"] = object.activeInHierarchy();
    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object.components()) {
        // The cast also matches classes derived from Transform, so those are left out too.
        if (dynamic_cast<const Transform*>(component.get())) {
            continue;
        }
        nlohmann::json reported =
            reportComponent(*component, context.registry.typeOf(*component), description);
        // A widget that shows text reports it on the object, where a reader looks first.
        if (reported.contains("state") && reported["state"].contains("text") &&
            !entry.contains("text")) {
            // The first component with a text wins; later ones keep theirs only in their own
            // state.
            entry["text"] = reported["state"]["text"];
        }
        components.push_back(std::move(reported));
    }
    entry["components"] = std::move(components);
    return entry;
}

}  // namespace

nlohmann::json buildRunReport(const EngineContext& context, const ProgressStore* store,
                              const RunTotals& totals) {
    const Runtime& runtime = context.runtime;
    FieldDescription description(context.registry,
                                 [&](const void* asset) { return context.assets.pathOf(asset); });
    nlohmann::json report;
    report["frames"] = totals.frames;
    report["gameSeconds"] = totals.gameSeconds;
    report["realSeconds"] = totals.realSeconds;
    report["seed"] = totals.seed;
    report["scenesLoaded"] = runtime.scenes().loadHistory();
    report["sceneErrors"] = runtime.scenes().errors();

    // Without a store "saved" is still present as an empty object, while "saveFile" is missing.
    nlohmann::json saved = nlohmann::json::object();
    if (store) {
        for (const auto& [key, value] : store->values()) {
            saved[key] = value;
        }
        report["saveFile"] = store->path().string();
    }
    report["saved"] = std::move(saved);

    nlohmann::json systems = nlohmann::json::object();
    for (const auto& system : runtime.systems()) {
        std::string name = system->reportName();
        // An empty report name keeps a system out. Names act as keys, so a second system with the
        // same name would replace the first one's section.
        if (!name.empty()) {
            nlohmann::json section;
            system->report(section);
            systems[name] = std::move(section);
        }
    }
    // The analytics kit's events; the kit's own section also says where it writes them.
    report["analytics"] = nlohmann::json::array();
    // Has to happen before systems is moved into the report below. The events are copied, so they
    // also stay in the kit's own section.
    if (systems.contains("analytics") && systems["analytics"].contains("events")) {
        report["analytics"] = systems["analytics"]["events"];
    }
    report["systems"] = std::move(systems);

    nlohmann::json objects = nlohmann::json::array();
    // With no active scene the "activeScene" key is missing, but the persistent objects are still
    // listed.
    if (const Scene* scene = runtime.scenes().activeScene()) {
        report["activeScene"] = scene->name();
        for (const auto& object : scene->objects()) {
            objects.push_back(reportObject(*object, context, description));
        }
    }
    for (const auto& object : runtime.scenes().persistentScene().objects()) {
        objects.push_back(reportObject(*object, context, description));
    }
    report["objects"] = std::move(objects);
    return report;
}

}  // namespace wakeline
