#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_graph.h"
#include "engine/core/content_error.h"

namespace wakeline::testing {

// Clips kept in memory by content path, standing in for the files of a graph.
class ClipLibrary {
  public:
    ClipLibrary& add(const std::string& contentPath, const nlohmann::json& clip) {
        clips_[contentPath] = clip;
        return *this;
    }

    // A clip at "animation/<name>.json" with nothing but a name, length and loop flag.
    ClipLibrary& addPlain(const std::string& name, float lengthSeconds, bool loop = false) {
        return add("animation/" + name + ".json",
                   {{"name", name}, {"lengthSeconds", lengthSeconds}, {"loop", loop}});
    }

    AnimationGraph::ClipLoader loader() const {
        return [this](const std::string& contentPath) {
            auto found = clips_.find(contentPath);
            if (found == clips_.end()) {
                throw ContentError("content/" + contentPath + ": cannot open the file");
            }
            return std::make_shared<const AnimationClip>(
                AnimationClip::fromJson(found->second, "content/" + contentPath));
        };
    }

    std::shared_ptr<const AnimationGraph> graph(const nlohmann::json& graph) const {
        return std::make_shared<const AnimationGraph>(
            AnimationGraph::fromJson(graph, "content/animation/test.json", loader()));
    }

  private:
    std::map<std::string, nlohmann::json> clips_;
};

}  // namespace wakeline::testing
