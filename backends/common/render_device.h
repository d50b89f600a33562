#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace wakeline::backend {

// Which GLSL flavour the shader files are compiled as. The files carry no #version line: the
// device puts the dialect's own in front, so one set of files serves desktop, phone and browser.
enum class ShaderDialect { desktopCore33, embedded30 };

// The one vertex layout of every draw: meshes, ribbons, billboards, water, interface quads.
// Attribute locations 0..3 in this order; the shader files declare them with layout(location).
struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color = Color::white();
};

struct ProgramId {
    std::uint32_t name = 0;
    bool isEmpty() const { return name == 0; }
};
struct TextureId {
    std::uint32_t name = 0;
    bool isEmpty() const { return name == 0; }
};
struct GeometryId {
    std::uint32_t index = 0;  // 1-based slot; 0 is empty
    bool isEmpty() const { return index == 0; }
};
struct RenderTargetId {
    std::uint32_t index = 0;  // 0 is the window's own framebuffer
    bool isScreen() const { return index == 0; }
};

enum class BlendMode { opaque, alpha, additive };

enum class TextureFilter { linear, nearest };

// Fixed-function state of one draw.
struct PipelineState {
    BlendMode blend = BlendMode::opaque;
    bool depthTest = true;
    bool depthWrite = true;
    bool cullBackFaces = false;
};

// Pixel rectangle, origin bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The renderer's only door to the GPU: programs, geometry, textures and render targets as small
// ids, and draws. Every call needs the context it was made in to be current. Ids of destroyed
// objects must not be used again.
class RenderDevice {
  public:
    explicit RenderDevice(ShaderDialect dialect);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    ShaderDialect dialect() const { return dialect_; }
    // "OpenGL 3.3 (Mesa ... llvmpipe)": what the driver says it is.
    std::string description() const;

    // Compiles and links; on failure returns an empty id and sets error to the driver's log.
    ProgramId createProgram(std::string_view vertexSource, std::string_view fragmentSource,
                            std::string& error);
    void destroyProgram(ProgramId program);
    // Uniforms of the program last passed to useProgram; unknown names are ignored, so one
    // renderer can feed shaders that use only some of its values.
    void useProgram(ProgramId program);
    void setUniform(std::string_view name, float value);
    void setUniform(std::string_view name, Vector2 value);
    void setUniform(std::string_view name, Vector3 value);
    void setUniform(std::string_view name, Color value);
    void setUniform(std::string_view name, const Matrix4x4& value);
    // Binds the texture to the unit and points the sampler uniform at it.
    void setTexture(std::string_view name, int unit, TextureId texture);
    bool hasUniform(std::string_view name) const;

    // Triangles. Dynamic geometry is rewritten often (ribbons, particles, interface).
    GeometryId createGeometry(std::span<const Vertex> vertices,
                              std::span<const std::uint32_t> indices, bool dynamic = false);
    void updateGeometry(GeometryId geometry, std::span<const Vertex> vertices,
                        std::span<const std::uint32_t> indices);
    void destroyGeometry(GeometryId geometry);
    // Draws indexCount indices from firstIndex (all when indexCount < 0).
    void draw(GeometryId geometry, const PipelineState& state, int firstIndex = 0,
              int indexCount = -1);

    // RGBA8 pixels, rows bottom to top; null pixels leave the contents undefined.
    TextureId createTexture(int width, int height, const std::uint8_t* rgbaPixels,
                            TextureFilter filter = TextureFilter::linear, bool repeat = false);
    void updateTexture(TextureId texture, int width, int height, const std::uint8_t* rgbaPixels);
    void destroyTexture(TextureId texture);

    // A colour texture with a depth buffer to draw into.
    RenderTargetId createRenderTarget(int width, int height);
    void destroyRenderTarget(RenderTargetId target);
    TextureId renderTargetTexture(RenderTargetId target) const;
    // Draws go to the target (or the window) over the viewport.
    void bindRenderTarget(RenderTargetId target, PixelRect viewport);
    void clear(Color color, bool clearDepth = true);
    // Later draws are limited to the rectangle (none: the whole target).
    void setScissor(const PixelRect* rect);

    // Waits until every draw so far is done (for timing).
    void finish();

    // The bound target's pixels, RGBA8 rows bottom to top.
    std::vector<std::uint8_t> readPixels(PixelRect rect) const;

  private:
    struct Geometry {
        std::uint32_t vertexArray = 0;
        std::uint32_t vertexBuffer = 0;
        std::uint32_t indexBuffer = 0;
        int indexCount = 0;
        bool dynamic = false;
    };
    struct RenderTarget {
        std::uint32_t framebuffer = 0;
        std::uint32_t depthBuffer = 0;
        TextureId colour;
        int width = 0;
        int height = 0;
    };
    int uniformLocation(std::string_view name) const;
    void fillGeometry(Geometry& geometry, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices);

    ShaderDialect dialect_;
    ProgramId currentProgram_;
    // Per program: uniform name -> location (-1 for names the program lacks).
    mutable std::unordered_map<std::uint32_t, std::unordered_map<std::string, int>> uniforms_;
    std::vector<Geometry> geometries_;  // slot index - 1; freed slots have vertexArray 0
    std::vector<RenderTarget> renderTargets_;
};

// The text put before every shader file's source for the dialect.
std::string_view shaderPreamble(ShaderDialect dialect);

}  // namespace wakeline::backend
