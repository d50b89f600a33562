/*
 * Finds or makes the device copy of a mesh, texture or render target. Each lookup asks ownCopy for
 * the record in the asset's device-data slot, compares its revision or size, and then reuses,
 * updates or replaces it. The records destroy their device objects when the slot lets go of them,
 * through a weak pointer that does nothing once the device is gone. White stands in for a texture
 * that cannot be supplied, and an empty id for a mesh that cannot.
 */
#include "backends/common/device_resources.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"

namespace wakeline::backend {

namespace {

// Owns one geometry on the device. The weak pointer keeps a long-lived mesh from holding the
// device alive, and lock() in the destructor skips the call when the device went first.
struct DeviceMesh {
    std::weak_ptr<RenderDevice> device;
    GeometryId geometry;
    std::uint64_t revision = 0;
    ~DeviceMesh() {
        if (auto owner = device.lock()) {
            owner->destroyGeometry(geometry);
        }
    }
};

// A picture on the device: uploaded pixels, or the colour of a render target.
struct DeviceTexture {
    std::weak_ptr<RenderDevice> device;
    TextureId texture;
    RenderTargetId target;
    int width = 0;
    int height = 0;
    std::uint64_t revision = 0;
    ~DeviceTexture() {
        if (auto owner = device.lock()) {
            // Records for uploaded pixels leave target at its default, which counts as the screen,
            // so this test tells the two kinds apart. For a render target the target alone is
            // destroyed, since its texture was obtained from it.
            if (!target.isScreen()) {
                owner->destroyRenderTarget(target);
            } else {
                owner->destroyTexture(texture);
            }
        }
    }
};

// The asset's device copy when this device made it.
template <class Data, class Asset>
Data* ownCopy(const Asset& asset, const std::shared_ptr<RenderDevice>& device) {
    // The cast is unchecked, so a mesh's slot must hold a DeviceMesh and a texture's slot a
    // DeviceTexture. A record from another or a vanished device fails the comparison and counts as
    // no copy, and the caller then replaces it.
    auto* data = static_cast<Data*>(asset.deviceData().get());
    return data != nullptr && data->device.lock() == device ? data : nullptr;
}

std::vector<Vertex> verticesOf(const Mesh& mesh) {
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uv = mesh.uv();
    std::vector<Vertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        vertices[i].position = positions[i];
        // Normals and uv may be shorter than the positions: with 4 positions and 3 normals, vertex
        // 3 gets the up vector. Positions alone set the vertex count.
        vertices[i].normal = i < normals.size() ? normals[i] : Vector3::up();
        vertices[i].uv = i < uv.size() ? uv[i] : Vector2{};
    }
    return vertices;
}

std::vector<std::uint32_t> indicesOf(const Mesh& mesh) {
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.triangles().size());
    for (int index : mesh.triangles()) {
        indices.push_back(static_cast<std::uint32_t>(index));
    }
    return indices;
}

}  // namespace

DeviceResources::DeviceResources(std::shared_ptr<RenderDevice> device)
    : device_(std::move(device)) {
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    white_ = device_->createTexture(1, 1, whitePixel, TextureFilter::nearest);
}

DeviceResources::~DeviceResources() {
    // The shared pointer held here keeps the device alive up to this call.
    device_->destroyTexture(white_);
}

GeometryId DeviceResources::geometry(const Mesh& mesh) {
    DeviceMesh* cached = ownCopy<DeviceMesh>(mesh, device_);
    // A mesh that is no longer readable has nothing to upload from, so its existing copy stays in
    // use whatever its revision says.
    if (cached != nullptr && (cached->revision == mesh.revision() || !mesh.isReadable())) {
        return cached->geometry;
    }
    if (!mesh.isReadable() || mesh.triangles().empty()) {
        return {};
    }
    std::vector<Vertex> vertices = verticesOf(mesh);
    std::vector<std::uint32_t> indices = indicesOf(mesh);
    if (cached != nullptr) {
        // Updating in place keeps the same geometry id, and the slot need not be set again.
        device_->updateGeometry(cached->geometry, vertices, indices);
        cached->revision = mesh.revision();
        return cached->geometry;
    }
    auto created = std::make_shared<DeviceMesh>();
    created->device = device_;
    created->geometry = device_->createGeometry(vertices, indices);
    created->revision = mesh.revision();
    // The id is taken before the move, which leaves created null.
    GeometryId result = created->geometry;
    mesh.setDeviceData(std::move(created));
    return result;
}

TextureId DeviceResources::texture(const Texture* texture) {
    if (texture == nullptr) {
        return white_;
    }
    DeviceTexture* cached = ownCopy<DeviceTexture>(*texture, device_);
    // A render target's picture is made on the device, so there is no revision to compare.
    // Uploaded pixels must match the texture's revision.
    if (cached != nullptr &&
        (!cached->target.isScreen() || cached->revision == texture->revision())) {
        return cached->texture;
    }
    // A render texture that has not been through renderTarget() on this device has no copy and is
    // no Texture2D, so it samples as white until then.
    auto* picture = dynamic_cast<const Texture2D*>(texture);
    if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) {
        return white_;
    }
    const PixelImage& image = picture->image();
    if (cached != nullptr) {
        device_->updateTexture(cached->texture, image.width(), image.height(),
                               image.bytes().data());
        cached->revision = texture->revision();
        return cached->texture;
    }
    auto created = std::make_shared<DeviceTexture>();
    created->device = device_;
    created->texture = device_->createTexture(image.width(), image.height(), image.bytes().data(),
                                              TextureFilter::linear, true);
    created->revision = texture->revision();
    TextureId result = created->texture;
    texture->setDeviceData(std::move(created));
    return result;
}

RenderTargetId DeviceResources::renderTarget(const RenderTexture& texture) {
    DeviceTexture* cached = ownCopy<DeviceTexture>(texture, device_);
    // Both sides must match: a 512 x 512 target does not serve a texture that is now 1024 x 512,
    // and a new one is made below.
    if (cached != nullptr && !cached->target.isScreen() && cached->width == texture.width() &&
        cached->height == texture.height()) {
        return cached->target;
    }
    auto created = std::make_shared<DeviceTexture>();
    created->device = device_;
    created->target = device_->createRenderTarget(texture.width(), texture.height());
    created->texture = device_->renderTargetTexture(created->target);
    created->width = texture.width();
    created->height = texture.height();
    RenderTargetId result = created->target;
    // Replacing the slot frees the old target of another size.
    texture.setDeviceData(std::move(created));
    return result;
}

}  // namespace wakeline::backend
