/*
 * Turns the ordered interface list into as few device draws as that order allows. A frame first
 * brings the font atlases and their textures up to date, then queues each item as quads in shared
 * vertex and index arrays. A quad with another texture or clip sends the queue to the device, and
 * so does the end of the list. One geometry is refilled for each of these draws, while font
 * textures stay from frame to frame.
 */
#include "backends/common/ui_drawer.h"

#include <cmath>
#include <iostream>

#include "backends/common/text_layout.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/ui/text.h"

namespace wakeline::backend {

namespace {

// Relies on the alignments being numbered row by row from the top left, three to a row. Index 5 is
// below 6, so middle, and 5 % 3 is 2, so right.
TextLayoutSettings settingsFor(TextAlignment alignment) {
    TextLayoutSettings settings;
    const int index = static_cast<int>(alignment);
    settings.vertical = index < 3   ? VerticalAlignment::top
                        : index < 6 ? VerticalAlignment::middle
                                    : VerticalAlignment::bottom;
    settings.horizontal = index % 3 == 0   ? HorizontalAlignment::left
                          : index % 3 == 1 ? HorizontalAlignment::center
                                           : HorizontalAlignment::right;
    return settings;
}

// Two missing clips count as the same; the rects are compared only when both exist.
bool sameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// prepareTexts and drawText must both round through here, or a text could be drawn from another
// atlas than the one prepared for it. 17.5 becomes 18.
int pixelSizeOf(const UiDrawItem& item) {
    return static_cast<int>(std::lround(item.fontSizePixels));
}

// The lower limit on the size keeps pixelSizeOf at 1 or more.
bool drawsText(const UiDrawItem& item) {
    return item.kind == UiDrawItem::Kind::text && !item.text.empty() && item.fontSizePixels >= 1;
}

}  // namespace

UiDrawer::UiDrawer(DeviceResources& resources, ShaderLibrary& shaders,
                   const std::filesystem::path& fontFile)
    : resources_(resources), shaders_(shaders) {
    std::string error;
    font_ = Font::load(fontFile, error);
    if (!font_) {
        std::cerr << "interface: " << error << "; texts are not drawn\n";
    }
    // Starts empty; flush fills it anew before each draw.
    geometry_ = resources_.device().createGeometry({}, {}, true);
}

// Releases only what this drawer created. The device is reached through resources_, which
// therefore has to outlive the drawer.
UiDrawer::~UiDrawer() {
    for (auto& [size, font] : fontTextures_) {
        resources_.device().destroyTexture(font.texture);
    }
    resources_.device().destroyGeometry(geometry_);
}

void UiDrawer::prepareTexts(const std::vector<UiDrawItem>& items) {
    if (!font_) {
        return;
    }
    for (const UiDrawItem& item : items) {
        if (drawsText(item)) {
            fontTexture(font_->atlas(pixelSizeOf(item), decodeUtf8(item.text)));
        }
    }
}

// The stored revision tells which state of the atlas the texture holds, so pixels are uploaded
// only on first use or after a change. An update keeps the same texture id.
TextureId UiDrawer::fontTexture(const FontAtlas& atlas) {
    RenderDevice& device = resources_.device();
    auto found = fontTextures_.find(atlas.pixelSize());
    if (found == fontTextures_.end()) {
        TextureId texture =
            device.createTexture(atlas.width(), atlas.height(), atlas.rgba().data());
        fontTextures_.emplace(atlas.pixelSize(), FontTexture{texture, atlas.revision()});
        return texture;
    }
    if (found->second.revision != atlas.revision()) {
        device.updateTexture(found->second.texture, atlas.width(), atlas.height(),
                             atlas.rgba().data());
        found->second.revision = atlas.revision();
    }
    return found->second.texture;
}

void UiDrawer::addQuad(const Batch& batch, Rect rect, Rect uv, Color color) {
    // Quads are never reordered to save draws, since that would change what lies on top: textures
    // A, B, A under one clip take three draws.
    if (batch_ &&
        (batch_->texture.name != batch.texture.name || !sameClip(batch_->clip, batch.clip))) {
        flush();
    }
    batch_ = batch;
    // Indices count from the quad's own first vertex. The second quad in a batch starts at 4 and
    // adds 4, 5, 6 and 4, 6, 7.
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    const Vector3 normal{0, 0, -1};
    vertices_.push_back({{rect.x, rect.y, 0}, normal, {uv.x, uv.y}, color});
    vertices_.push_back({{rect.xMax(), rect.y, 0}, normal, {uv.xMax(), uv.y}, color});
    vertices_.push_back({{rect.xMax(), rect.yMax(), 0}, normal, {uv.xMax(), uv.yMax()}, color});
    vertices_.push_back({{rect.x, rect.yMax(), 0}, normal, {uv.x, uv.yMax()}, color});
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    ++quads_;
}

void UiDrawer::flush() {
    if (!batch_ || indices_.empty()) {
        batch_.reset();
        return;
    }
    RenderDevice& device = resources_.device();
    if (batch_->clip) {
        const Rect& clip = *batch_->clip;
        PixelRect scissor{
            static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
            static_cast<int>(std::ceil(clip.width)), static_cast<int>(std::ceil(clip.height))};
        device.setScissor(&scissor);
    } else {
        // Lifts the scissor that an earlier batch may have left set.
        device.setScissor(nullptr);
    }
    device.updateGeometry(geometry_, vertices_, indices_);
    device.setTexture("_MainTex", 0, batch_->texture);
    device.draw(geometry_, {BlendMode::alpha, false, false, false});
    ++draws_;
    // The queue must be empty before the next batch, or these quads would be drawn again with its
    // texture and clip.
    vertices_.clear();
    indices_.clear();
    batch_.reset();
}

void UiDrawer::drawText(const UiDrawItem& item) {
    if (!font_ || !drawsText(item)) {
        return;
    }
    // Its glyphs are on the atlas already (prepareTexts).
    const FontAtlas& atlas = font_->atlas(pixelSizeOf(item), {});
    const Rect& rect = item.rect;
    std::vector<GlyphQuad> glyphs = layoutText(atlas, item.text, rect, settingsFor(item.alignment));
    Batch batch{fontTexture(atlas), item.clip};
    for (const GlyphQuad& glyph : glyphs) {
        // Layout gives corners while addQuad takes an origin and a size, so the far corner becomes
        // a difference in both rects.
        addQuad(batch, {glyph.x0, glyph.y0, glyph.x1 - glyph.x0, glyph.y1 - glyph.y0},
                {glyph.u0, glyph.v0, glyph.u1 - glyph.u0, glyph.v1 - glyph.v0}, item.color);
    }
}

void UiDrawer::draw(const std::vector<UiDrawItem>& items, int pixelWidth, int pixelHeight) {
    // Reset before the early return, so a frame that draws nothing reports zero.
    quads_ = 0;
    draws_ = 0;
    ProgramId program = shaders_.program("ui");
    if (program.isEmpty() || items.empty()) {
        return;
    }
    prepareTexts(items);
    RenderDevice& device = resources_.device();
    device.bindRenderTarget(RenderTargetId{}, {0, 0, pixelWidth, pixelHeight});
    device.useProgram(program);
    device.setUniform("u_screenSize",
                      Vector2{static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)});
    for (const UiDrawItem& item : items) {
        // Skipped before anything is queued, so an item with nothing to show does not split the
        // batch around it.
        if (item.clip && (item.clip->width <= 0 || item.clip->height <= 0)) {
            continue;
        }
        if (item.kind == UiDrawItem::Kind::text) {
            drawText(item);
            continue;
        }
        // Gives items without a sprite a texture as well, so they take the same path as images and
        // neighbours can share a draw.
        TextureId texture = resources_.whiteTexture();
        Rect uv{0, 0, 1, 1};
        if (item.sprite && item.sprite->texture()) {
            texture = resources_.texture(item.sprite->texture().get());
            uv = item.sprite->uvRect();
        }
        addQuad({texture, item.clip}, item.rect, uv, item.color);
    }
    // The last batch has no following quad to send it.
    flush();
    // Keeps the last clip from cutting whatever is drawn after the interface.
    device.setScissor(nullptr);
}

}  // namespace wakeline::backend
