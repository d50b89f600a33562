#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "backends/common/device_resources.h"
#include "backends/common/font_atlas.h"
#include "backends/common/shader_library.h"
#include "engine/render/rect.h"
#include "engine/ui/ui_draw_list.h"

namespace wakeline::backend {

// Draws the interface's draw list over the picture, in its order (later items on top): images
// with their sprite (or plain colour) in the colour the list gives (tint and renderer alpha
// applied), texts in the font, each cut to its clip (a scroll view's viewport). Quads that share
// a texture and a clip go to the device as one draw.
class UiDrawer {
  public:
    // A font that cannot be loaded leaves texts undrawn, said once.
    UiDrawer(DeviceResources& resources, ShaderLibrary& shaders,
             const std::filesystem::path& fontFile);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    void draw(const std::vector<UiDrawItem>& items, int pixelWidth, int pixelHeight);

    int quadsLastFrame() const { return quads_; }
    int drawsLastFrame() const { return draws_; }

  private:
    struct Batch {
        TextureId texture;
        std::optional<Rect> clip;
    };
    void addQuad(const Batch& batch, Rect rect, Rect uv, Color color);
    void flush();
    // Every text's glyphs on its atlas, and the atlases that changed on the device, before any
    // quad is queued: an atlas that grows places its glyphs again.
    void prepareTexts(const std::vector<UiDrawItem>& items);
    TextureId fontTexture(const FontAtlas& atlas);
    void drawText(const UiDrawItem& item);

    DeviceResources& resources_;
    ShaderLibrary& shaders_;
    std::unique_ptr<Font> font_;
    struct FontTexture {
        TextureId texture;
        int revision = 0;
    };
    std::map<int, FontTexture> fontTextures_;  // by pixel size
    GeometryId geometry_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::optional<Batch> batch_;
    int quads_ = 0;
    int draws_ = 0;
};

}  // namespace wakeline::backend
