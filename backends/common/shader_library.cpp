/*
 * Builds shader programs from a folder of .vert and .frag files the first time they are asked for,
 * and hands out the cached id afterwards. The library owns these programs and destroys them
 * through the device, so the device must outlive it.
 */
#include "backends/common/shader_library.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace wakeline::backend {

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ShaderLibrary::ShaderLibrary(RenderDevice& device, std::filesystem::path folder)
    : device_(device), folder_(std::move(folder)) {}

ShaderLibrary::~ShaderLibrary() {
    for (auto& [name, program] : programs_) {
        device_.destroyProgram(program);
    }
}

bool ShaderLibrary::hasShader(std::string_view name) const {
    std::error_code error;
    // Only the fragment file decides, as the vertex stage can come from a fallback. The error_code
    // overload makes a file system error read as "no such shader" instead of throwing.
    return !name.empty() &&
           std::filesystem::is_regular_file(folder_ / (std::string(name) + ".frag"), error);
}

ProgramId ShaderLibrary::program(std::string_view name, std::string_view fallbackVertex) {
    // The same fragment file may be built with different vertex files.
    std::string key = std::string(name) + '|' + std::string(fallbackVertex);
    auto found = programs_.find(key);
    if (found != programs_.end()) {
        return found->second;
    }
    ProgramId program = build(std::string(name), fallbackVertex);
    // Empty ids are stored as well, so a shader that fails is reported once and not rebuilt on
    // every request.
    programs_.emplace(key, program);
    return program;
}

ProgramId ShaderLibrary::build(const std::string& name, std::string_view fallbackVertex) {
    std::filesystem::path vertexPath = folder_ / (name + ".vert");
    std::error_code missing;
    // The shader's own vertex file wins; the fallback is used only when that file is absent.
    if (!std::filesystem::is_regular_file(vertexPath, missing) && !fallbackVertex.empty()) {
        vertexPath = folder_ / (std::string(fallbackVertex) + ".vert");
    }
    std::filesystem::path fragmentPath = folder_ / (name + ".frag");
    std::optional<std::string> vertex = readFile(vertexPath);
    std::optional<std::string> fragment = readFile(fragmentPath);
    if (!vertex || !fragment) {
        // When both files are missing, only the vertex path is named.
        std::cerr << (vertex ? fragmentPath : vertexPath).string()
                  << ": shader file missing or unreadable\n";
        return {};
    }
    std::string error;
    ProgramId program = device_.createProgram(*vertex, *fragment, error);
    if (program.isEmpty()) {
        std::cerr << fragmentPath.string() << ": " << error << '\n';
    }
    return program;
}

}  // namespace wakeline::backend
