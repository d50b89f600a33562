#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backends/common/render_device.h"

namespace wakeline::backend {

// Programs built from the shader files in a folder (content/shaders): a program named "lit" is
// lit.vert with lit.frag; a name with no .vert of its own uses the fallback vertex file given.
// Each pairing is built once. A file that is missing or does not compile is reported once,
// "content/shaders/x.frag: cause", and the program reads as empty from then on.
class ShaderLibrary {
  public:
    ShaderLibrary(RenderDevice& device, std::filesystem::path folder);
    ~ShaderLibrary();
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    ProgramId program(std::string_view name, std::string_view fallbackVertex = {});
    // Whether a fragment file of that name exists (material shader names that need no program).
    bool hasShader(std::string_view name) const;

  private:
    ProgramId build(const std::string& name, std::string_view fallbackVertex);

    RenderDevice& device_;
    std::filesystem::path folder_;
    std::unordered_map<std::string, ProgramId> programs_;
};

}  // namespace wakeline::backend
