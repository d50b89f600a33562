/*
 * Wraps the OpenGL calls the renderer needs behind small ids for programs, textures, geometries
 * and render targets. Geometries and render targets live in slot lists, and their ids are slot
 * numbers counted from 1, which leaves 0 for "none" or the screen; programs and textures carry
 * their GL names directly. To draw, a caller binds a render target, selects a program, sets its
 * uniforms and textures, and then calls draw, which sets blending, depth and culling itself.
 * Uniform locations are remembered per program. All of it, the destructor included, needs the GL
 * context to be current.
 */
#include "backends/common/render_device.h"

#include <cassert>
#include <cstddef>

#include "backends/common/gl_api.h"

namespace wakeline::backend {

namespace {

// The driver's log of a shader or a program, read through the matching pair of queries.
template <class GetParameter, class GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    // GL counts the terminating zero in this length, and reports 0 when there is no log, which
    // gives an empty string.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        GLsizei written = 0;
        getLog(object, length, &written, log.data());
        log.resize(static_cast<std::size_t>(written));  // without the terminating zero
    }
    return log;
}

std::string shaderLog(GLuint shader) {
    return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string programLog(GLuint program) {
    return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

// Returns 0 on failure, with the stage and the driver's log in error and the shader object already
// deleted.
GLuint compileShader(GLenum kind, ShaderDialect dialect, std::string_view source,
                     std::string& error) {
    GLuint shader = glCreateShader(kind);
    std::string_view preamble = shaderPreamble(dialect);
    // The preamble comes first because #version must precede all other shader code, so the sources
    // themselves must not carry one. Lengths are passed explicitly since a string_view need not
    // end in a zero.
    const GLchar* parts[] = {preamble.data(), source.data()};
    const GLint lengths[] = {static_cast<GLint>(preamble.size()),
                             static_cast<GLint>(source.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void applyBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::alpha:
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that coverage adds up: a source alpha of 0.5 over a
            // stored 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour's factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::additive:
            glEnable(GL_BLEND);
            // Adds the colour weighted by its alpha and leaves the target's own alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// Puts the entry in the first free slot (or a new one) and returns its 1-based id.
template <class Entry, class IsFree>
std::uint32_t storeInSlot(std::vector<Entry>& slots, const Entry& entry, IsFree isFree) {
    // Entries are not moved, so ids already handed out stay valid when others are freed. A freed
    // id is given out again, so callers must drop an id once they have destroyed what it names.
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (isFree(slots[slot])) {
            slots[slot] = entry;
            return static_cast<std::uint32_t>(slot + 1);
        }
    }
    slots.push_back(entry);
    return static_cast<std::uint32_t>(slots.size());
}

}  // namespace

std::string_view shaderPreamble(ShaderDialect dialect) {
    switch (dialect) {
        case ShaderDialect::desktopCore33:
            return "#version 330 core\n";
        case ShaderDialect::embedded30:
            // GLSL ES has no default float precision in fragment shaders, so one has to be
            // declared before any float is used.
            return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    }
    return {};
}

RenderDevice::RenderDevice(ShaderDialect dialect) : dialect_(dialect) {
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface at exactly the stored depth pass, including one on the far
    // plane right after a clear to 1.
    glDepthFunc(GL_LEQUAL);
    // Pixel rows are taken and returned tightly packed, without GL's default padding to 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Releases the geometries and render targets still held. Programs and textures made by
// createTexture are not tracked in a list, so their owners destroy them while the device exists.
RenderDevice::~RenderDevice() {
    for (std::size_t slot = 0; slot < geometries_.size(); ++slot) {
        // A zero GL name marks a slot that was already freed.
        if (geometries_[slot].vertexArray != 0) {
            destroyGeometry(GeometryId{static_cast<std::uint32_t>(slot + 1)});
        }
    }
    for (std::size_t slot = 0; slot < renderTargets_.size(); ++slot) {
        if (renderTargets_[slot].framebuffer != 0) {
            destroyRenderTarget(RenderTargetId{static_cast<std::uint32_t>(slot + 1)});
        }
    }
}

std::string RenderDevice::description() const {
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        // glGetString can return null, for example without a current context, and a std::string
        // must not be built from that.
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
    };
    return "OpenGL " + text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

// Returns an empty id on failure and writes error only then. Each failing path deletes the objects
// made so far.
ProgramId RenderDevice::createProgram(std::string_view vertexSource,
                                      std::string_view fragmentSource, std::string& error) {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, dialect_, vertexSource, error);
    if (vertex == 0) {
        return {};
    }
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, dialect_, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return {};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader deleted while attached is only marked; GL frees it together with the program, so
    // nobody has to keep the two names.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = "link: " + programLog(program);
        glDeleteProgram(program);
        return {};
    }
    return ProgramId{program};
}

void RenderDevice::destroyProgram(ProgramId program) {
    if (program.isEmpty()) {
        return;
    }
    // GL may give the same name to a later program, which would then be served this one's
    // remembered locations.
    uniforms_.erase(program.name);
    if (currentProgram_.name == program.name) {
        currentProgram_ = {};
    }
    glDeleteProgram(program.name);
}

void RenderDevice::useProgram(ProgramId program) {
    currentProgram_ = program;
    glUseProgram(program.name);
}

// Asks the driver once per program and name, then answers from the map. A missing uniform is
// remembered too, as -1, so asking for it again costs no driver call.
int RenderDevice::uniformLocation(std::string_view name) const {
    assert(!currentProgram_.isEmpty() && "useProgram before setting uniforms");
    auto& locations = uniforms_[currentProgram_.name];
    auto found = locations.find(std::string(name));
    if (found != locations.end()) {
        return found->second;
    }
    std::string key(name);
    int location = glGetUniformLocation(currentProgram_.name, key.c_str());
    locations.emplace(std::move(key), location);
    return location;
}

bool RenderDevice::hasUniform(std::string_view name) const {
    return uniformLocation(name) >= 0;
}

void RenderDevice::setUniform(std::string_view name, float value) {
    // A uniform the program lacks is skipped silently. Drivers drop uniforms a shader doesn't use,
    // so callers can set a common group of values on different programs.
    if (int location = uniformLocation(name); location >= 0) {
        glUniform1f(location, value);
    }
}

void RenderDevice::setUniform(std::string_view name, Vector2 value) {
    if (int location = uniformLocation(name); location >= 0) {
        glUniform2f(location, value.x, value.y);
    }
}

void RenderDevice::setUniform(std::string_view name, Vector3 value) {
    if (int location = uniformLocation(name); location >= 0) {
        glUniform3f(location, value.x, value.y, value.z);
    }
}

void RenderDevice::setUniform(std::string_view name, Color value) {
    if (int location = uniformLocation(name); location >= 0) {
        glUniform4f(location, value.r, value.g, value.b, value.a);
    }
}

void RenderDevice::setUniform(std::string_view name, const Matrix4x4& value) {
    if (int location = uniformLocation(name); location >= 0) {
        // GL_FALSE means no transposing: the matrix's values must already be stored column by
        // column.
        glUniformMatrix4fv(location, 1, GL_FALSE, value.m);
    }
}

void RenderDevice::setTexture(std::string_view name, int unit, TextureId texture) {
    int location = uniformLocation(name);
    // When the program has no such sampler, the unit keeps whatever texture it had.
    if (location < 0) {
        return;
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glUniform1i(location, unit);
}

GeometryId RenderDevice::createGeometry(std::span<const Vertex> vertices,
                                        std::span<const std::uint32_t> indices, bool dynamic) {
    Geometry geometry;
    geometry.dynamic = dynamic;
    glGenVertexArrays(1, &geometry.vertexArray);
    glGenBuffers(1, &geometry.vertexBuffer);
    glGenBuffers(1, &geometry.indexBuffer);
    // The vertex array object records the index buffer binding and the attribute layout, so it is
    // bound first, and draw later needs to bind nothing else.
    glBindVertexArray(geometry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, geometry.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indexBuffer);
    constexpr GLsizei stride = sizeof(Vertex);
    // The position in this table is the attribute location: 0 position, 1 normal, 2 uv, 3 colour.
    // Vertex shaders must declare the same numbers, and a change to Vertex must be matched here.
    const struct {
        GLint size;
        std::size_t offset;
    } attributes[] = {{3, offsetof(Vertex, position)},
                      {3, offsetof(Vertex, normal)},
                      {2, offsetof(Vertex, uv)},
                      {4, offsetof(Vertex, color)}};
    for (GLuint location = 0; location < 4; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, attributes[location].size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attributes[location].offset));
    }
    fillGeometry(geometry, vertices, indices);
    // Unbinding keeps a later index buffer bind from altering this vertex array.
    glBindVertexArray(0);

    return GeometryId{storeInSlot(geometries_, geometry,
                                  [](const Geometry& slot) { return slot.vertexArray == 0; })};
}

// The index buffer binding belongs to the bound vertex array, so callers must bind this geometry's
// own before calling.
void RenderDevice::fillGeometry(Geometry& geometry, std::span<const Vertex> vertices,
                                std::span<const std::uint32_t> indices) {
    GLenum usage = geometry.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, geometry.vertexBuffer);
    // glBufferData replaces the whole store, so an update may be larger or smaller than what was
    // there. Empty spans leave an empty buffer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()),
                 vertices.empty() ? nullptr : vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.empty() ? nullptr : indices.data(), usage);
    // draw takes its default count from here, so it has to change along with the buffer.
    geometry.indexCount = static_cast<int>(indices.size());
}

// The id must name a live geometry. Both lists are replaced whole; the usage hint stays as chosen
// at creation.
void RenderDevice::updateGeometry(GeometryId id, std::span<const Vertex> vertices,
                                  std::span<const std::uint32_t> indices) {
    assert(!id.isEmpty() && id.index <= geometries_.size());
    Geometry& geometry = geometries_[id.index - 1];
    glBindVertexArray(geometry.vertexArray);
    fillGeometry(geometry, vertices, indices);
    glBindVertexArray(0);
}

void RenderDevice::destroyGeometry(GeometryId id) {
    // Empty and out-of-range ids are ignored. Destroying a freed slot again is harmless as long as
    // it hasn't been reused, since GL ignores deletes of name 0.
    if (id.isEmpty() || id.index > geometries_.size()) {
        return;
    }
    Geometry& geometry = geometries_[id.index - 1];
    glDeleteBuffers(1, &geometry.vertexBuffer);
    glDeleteBuffers(1, &geometry.indexBuffer);
    glDeleteVertexArrays(1, &geometry.vertexArray);
    // Clearing the entry sets vertexArray to 0, which is how storeInSlot recognises a free slot.
    geometry = {};
}

void RenderDevice::draw(GeometryId id, const PipelineState& state, int firstIndex, int indexCount) {
    assert(!id.isEmpty() && id.index <= geometries_.size());
    const Geometry& geometry = geometries_[id.index - 1];
    // A negative count means everything from firstIndex on: with 36 indices and firstIndex 6, 30
    // are drawn. An explicit count is not checked against the geometry's size.
    int count = indexCount < 0 ? geometry.indexCount - firstIndex : indexCount;
    if (count <= 0) {
        return;
    }
    // Blending, depth and culling are set in full on each draw, so nothing carries over from the
    // draw before.
    applyBlend(state.blend);
    if (state.depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.cullBackFaces) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glBindVertexArray(geometry.vertexArray);
    // GL wants the start as a byte offset into the index buffer: index 6 is byte 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(firstIndex) *
                                                 sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

// Null pixels reserve storage with undefined contents, as createRenderTarget does. The new texture
// stays bound to the active texture unit.
TextureId RenderDevice::createTexture(int width, int height, const std::uint8_t* rgbaPixels,
                                      TextureFilter filter, bool repeat) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // No mipmaps are made, so the minifying filter must be one that reads none; GL's default would
    // leave the texture incomplete.
    GLint glFilter = filter == TextureFilter::linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgbaPixels);
    return TextureId{name};
}

// Allocates the image anew, so the size may change, while filter and wrap stay with the texture
// object. The texture's name is the same afterwards, so ids held elsewhere remain good.
void RenderDevice::updateTexture(TextureId texture, int width, int height,
                                 const std::uint8_t* rgbaPixels) {
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgbaPixels);
}

void RenderDevice::destroyTexture(TextureId texture) {
    if (!texture.isEmpty()) {
        glDeleteTextures(1, &texture.name);
    }
}

RenderTargetId RenderDevice::createRenderTarget(int width, int height) {
    RenderTarget target;
    target.width = width;
    target.height = height;
    // Colour is a texture so that later passes can sample it; depth is only tested against, so a
    // renderbuffer is enough.
    target.colour = createTexture(width, height, nullptr);
    glGenRenderbuffers(1, &target.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colour.name,
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              target.depthBuffer);
    // The screen's framebuffer is bound on return, whatever was bound before, so a caller in the
    // middle of drawing must bind its target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return RenderTargetId{storeInSlot(
        renderTargets_, target, [](const RenderTarget& slot) { return slot.framebuffer == 0; })};
}

void RenderDevice::destroyRenderTarget(RenderTargetId id) {
    // The screen is not the device's to delete, so its id is ignored, as is one past the end of
    // the list.
    if (id.isScreen() || id.index > renderTargets_.size()) {
        return;
    }
    RenderTarget& target = renderTargets_[id.index - 1];
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteRenderbuffers(1, &target.depthBuffer);
    // The colour texture goes with its target, so ids obtained from renderTargetTexture must not
    // be used after this.
    destroyTexture(target.colour);
    target = {};
}

TextureId RenderDevice::renderTargetTexture(RenderTargetId id) const {
    // The screen has no texture to sample, so it yields an empty id.
    if (id.isScreen() || id.index > renderTargets_.size()) {
        return {};
    }
    return renderTargets_[id.index - 1].colour;
}

void RenderDevice::bindRenderTarget(RenderTargetId id, PixelRect viewport) {
    // Framebuffer 0 is the window's own, which is what the default RenderTargetId selects.
    GLuint framebuffer = 0;
    if (!id.isScreen()) {
        assert(id.index <= renderTargets_.size());
        framebuffer = renderTargets_[id.index - 1].framebuffer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void RenderDevice::clear(Color color, bool clearDepth) {
    glClearColor(color.r, color.g, color.b, color.a);
    // glClear leaves depth alone while depth writes are off, and the last draw may have turned
    // them off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
}

void RenderDevice::setScissor(const PixelRect* rect) {
    if (rect == nullptr) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // The rectangle counts from the bottom left in pixels. GL rejects negative sizes, so an
    // inverted rectangle, such as an empty overlap of two clips, becomes zero and lets nothing
    // through.
    glScissor(rect->x, rect->y, rect->width > 0 ? rect->width : 0,
              rect->height > 0 ? rect->height : 0);
}

void RenderDevice::finish() {
    // Blocks until the GPU has completed all commands issued so far.
    glFinish();
}

// Reads from the framebuffer bound at the time, four bytes per pixel with the bottom row first, so
// a 2 by 2 rectangle gives 16 bytes. Width and height must not be negative, as they are cast to an
// unsigned size.
std::vector<std::uint8_t> RenderDevice::readPixels(PixelRect rect) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rect.width) *
                                     static_cast<std::size_t>(rect.height) * 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace wakeline::backend
