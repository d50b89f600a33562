/*
 * Walks the active objects of the loaded scenes once, gathering meshes into two draw lists and
 * lines and particles into two vertex batches, then submits them in a fixed order: opaque meshes,
 * lines, see-through meshes, particles. Only the opaque pass writes depth; the later passes test
 * against it and blend over what is there. The batch vectors are members emptied at the start of
 * each draw, and their geometries live as long as the drawer. Uniforms go to the program in use,
 * so useProgram has to come before lighting, matrix and material values.
 */
#include "backends/common/scene_drawer.h"

#include <algorithm>
#include <cctype>

#include "backends/common/particle_billboards.h"
#include "backends/common/ribbon_builder.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace wakeline::backend {

namespace {

bool isTransparent(const Material& material) {
    // The margin treats an alpha just under 1, such as 0.9995, as opaque.
    return material.color().a < 0.999f;
}

// MeshDraw keeps the address of the returned material until the end of the draw, so the fallback
// is a static rather than a local.
const Material& materialOf(const Renderer& renderer) {
    static const Material fallback = [] {
        Material material;
        material.setColor(Color::white());
        return material;
    }();
    auto material = renderer.sharedMaterial();
    return material ? *material : fallback;
}

}  // namespace

std::string shaderFileName(const std::string& shaderName) {
    std::string name;
    for (char c : shaderName) {
        // tolower is undefined for negative values, and char may be signed, hence the cast to
        // unsigned char. Spaces are replaced too: "My Shader/Glow" becomes "my_shader_glow".
        name += c == '/' || c == ' '
                    ? '_'
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

SceneDrawer::SceneDrawer(DeviceResources& resources, ShaderLibrary& shaders)
    : resources_(resources), shaders_(shaders) {
    // Both start empty and dynamic; drawBatch rewrites them with the frame's vertices.
    lines_ = resources_.device().createGeometry({}, {}, true);
    particles_ = resources_.device().createGeometry({}, {}, true);
}

SceneDrawer::~SceneDrawer() {
    resources_.device().destroyGeometry(lines_);
    resources_.device().destroyGeometry(particles_);
}

// hasShader looks only for the fragment file, so a shader without its own vertex file is built
// with the lit one. A shader that exists but fails to build gives an empty id and also ends at the
// lit program, so its meshes still get drawn if that one builds.
ProgramId SceneDrawer::programFor(const Material& material) {
    std::string name = shaderFileName(material.shaderName());
    if (!name.empty() && shaders_.hasShader(name)) {
        ProgramId program = shaders_.program(name, "lit");
        if (!program.isEmpty()) {
            return program;
        }
    }
    return shaders_.program("lit");
}

void SceneDrawer::applyMaterial(const Material& material) {
    RenderDevice& device = resources_.device();
    // A material without a colour is white: a shader's own default, as the engine's data says.
    device.setUniform("_Color", material.hasColor("_Color") ? material.color() : Color::white());
    // Names the program lacks are ignored by the device, so every float and colour can be sent
    // without asking which ones the shader uses. _Color is skipped below because it was set above,
    // with its white default.
    for (const auto& [property, value] : material.floats()) {
        device.setUniform(property, value);
    }
    for (const auto& [property, value] : material.colors()) {
        if (property != "_Color") {
            device.setUniform(property, value);
        }
    }
    device.setTexture("_MainTex", 0, resources_.texture(material.mainTexture().get()));
    // Unit 0 belongs to _MainTex. The other textures take 1, 2 and so on in the order the material
    // lists them; the numbers may differ between materials because setTexture points the sampler
    // at the unit each time.
    int unit = 1;
    for (const auto& [property, texture] : material.textures()) {
        if (property != "_MainTex") {
            device.setTexture(property, unit++, resources_.texture(texture.get()));
        }
    }
}

void SceneDrawer::drawMeshes(std::vector<MeshDraw>& draws, const ViewSetup& view,
                             const SceneLighting& lighting, bool transparent) {
    RenderDevice& device = resources_.device();
    // See-through meshes test depth but do not write it, so they are hidden by opaque surfaces yet
    // do not cut holes in each other.
    PipelineState state{transparent ? BlendMode::alpha : BlendMode::opaque, true, !transparent,
                        false};
    for (const MeshDraw& draw : draws) {
        GeometryId geometry = resources_.geometry(*draw.mesh);
        ProgramId program = programFor(*draw.material);
        // A skipped mesh is not counted in drawn_.
        if (geometry.isEmpty() || program.isEmpty()) {
            continue;
        }
        device.useProgram(program);
        // Lighting is sent again for each mesh because uniform values belong to a program, and the
        // next mesh may use another one.
        applyLighting(device, view, lighting);
        device.setUniform("u_model", draw.model);
        applyMaterial(*draw.material);
        device.draw(geometry, state);
        ++drawn_;
    }
}

// Uploads the batch, then draws it with an identity model matrix, since the vertices are already
// in world space. White colour and texture leave the tint to the vertex colours. The result tells
// the caller whether the batch was submitted, which decides if its lines count as drawn.
bool SceneDrawer::drawBatch(GeometryId geometry, const std::vector<Vertex>& vertices,
                            const std::vector<std::uint32_t>& indices, const char* shader,
                            const ViewSetup& view, const SceneLighting& lighting) {
    // Nothing to draw builds no program: the first frame (no particles yet) does not wait for
    // shaders it does not use.
    if (indices.empty()) {
        return false;
    }
    ProgramId program = shaders_.program(shader, "unlit");
    if (program.isEmpty()) {
        return false;
    }
    RenderDevice& device = resources_.device();
    device.updateGeometry(geometry, vertices, indices);
    device.useProgram(program);
    applyLighting(device, view, lighting);
    device.setUniform("u_model", Matrix4x4::identity());
    device.setUniform("_Color", Color::white());
    device.setTexture("_MainTex", 0, resources_.whiteTexture());
    device.draw(geometry, {BlendMode::alpha, true, false, false});
    return true;
}

void SceneDrawer::draw(const Runtime& runtime, const ViewSetup& view,
                       const SceneLighting& lighting) {
    drawn_ = 0;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;
    lineVertices_.clear();
    lineIndices_.clear();
    particleVertices_.clear();
    particleIndices_.clear();
    int lineCount = 0;
    // The camera's right and up in world space: the first two rows of a rigid view matrix.
    const Vector3 cameraRight =
        Vector3{view.view.m[0], view.view.m[4], view.view.m[8]}.normalized();
    const Vector3 cameraUp = Vector3{view.view.m[1], view.view.m[5], view.view.m[9]}.normalized();
    for (Scene* scene : runtime.loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy()) {
                continue;
            }
            for (const auto& component : object->components()) {
                if (auto* effect = dynamic_cast<const ParticleSystem*>(component.get())) {
                    buildBillboards(effect->particles(), effect->simulationToWorld(), cameraRight,
                                    cameraUp, particleVertices_, particleIndices_);
                    continue;
                }
                auto* renderer = dynamic_cast<const Renderer*>(component.get());
                if (renderer == nullptr || !renderer->enabled()) {
                    continue;
                }
                if (auto* line = dynamic_cast<const LineRenderer*>(renderer)) {
                    std::vector<Vector3> points = line->worldPositions();
                    // Lines are batched into one draw: the material's colour goes into the
                    // vertex colours.
                    auto material = line->sharedMaterial();
                    Color tint = material && material->hasColor("_Color") ? material->color()
                                                                          : Color::white();
                    RibbonStyle style{line->startWidth, line->endWidth, line->startColor * tint,
                                      line->endColor * tint, line->loop};
                    // buildRibbon adds nothing for fewer than two points, so a line counts only if
                    // the index list grew.
                    std::size_t before = lineIndices_.size();
                    buildRibbon(points, view.position, style, lineVertices_, lineIndices_);
                    lineCount += lineIndices_.size() > before ? 1 : 0;
                    continue;
                }
                // Stays null for other kinds of renderer and for a mesh renderer without a filter
                // or mesh; these are skipped below.
                const Mesh* mesh = nullptr;
                if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer)) {
                    mesh = skinned->sharedMesh.get();
                } else if (dynamic_cast<const MeshRenderer*>(renderer) != nullptr) {
                    auto* filter = object->getComponent<MeshFilter>();
                    mesh = filter != nullptr ? filter->sharedMesh.get() : nullptr;
                }
                if (mesh == nullptr) {
                    continue;
                }
                const Material& material = materialOf(*renderer);
                Matrix4x4 model = object->transform().localToWorldMatrix();
                // The distance is taken to the model's origin, not to its nearest surface, and
                // serves as the sort key for the see-through list.
                MeshDraw draw{mesh, &material, model,
                              Vector3::distance(model.getPosition(), view.position)};
                (isTransparent(material) ? transparent : opaque).push_back(draw);
            }
        }
    }
    drawMeshes(opaque, view, lighting, false);

    if (drawBatch(lines_, lineVertices_, lineIndices_, "unlit", view, lighting)) {
        drawn_ += lineCount;
    }
    // Blending depends on order, so the farthest mesh goes first: distances 2, 9, 5 are drawn as
    // 9, 5, 2. Meshes at equal distance come in no guaranteed order. The opaque list needs no
    // sort, as the depth test settles which surface shows.
    std::sort(transparent.begin(), transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    drawMeshes(transparent, view, lighting, true);
    // The result is dropped because particle systems are not part of the drawn_ count.
    drawBatch(particles_, particleVertices_, particleIndices_, "particle", view, lighting);
}

}  // namespace wakeline::backend
