#pragma once

#include "engine/render/device_resource.h"

namespace wakeline {

// What materials and sprites hold: an image of width x height pixels on the CPU side
// (Texture2D, RenderTexture), mirrored to the device by the desktop backend.
class Texture : public DeviceResource {
  public:
    virtual ~Texture() = default;
    int width() const { return width_; }
    int height() const { return height_; }

  protected:
    Texture(int width, int height) : width_(width), height_(height) {}
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

  private:
    int width_;
    int height_;
};

}  // namespace wakeline
