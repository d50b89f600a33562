#pragma once

#include <cstdint>
#include <memory>

namespace wakeline {

// What a graphics backend needs to keep its device copy of a mesh or texture current: a revision
// that changes with every edit, and a slot for the backend's own data (buffers, texture names).
// The slot dies with the resource, so device memory lives exactly as long as the asset.
class DeviceResource {
  public:
    std::uint64_t revision() const { return revision_; }

    const std::shared_ptr<void>& deviceData() const { return deviceData_; }
    // Backends only. Const because drawing reads an asset and may upload it on the way.
    void setDeviceData(std::shared_ptr<void> data) const { deviceData_ = std::move(data); }

  protected:
    DeviceResource() = default;
    DeviceResource(const DeviceResource& other) : revision_(other.revision_) {}
    DeviceResource& operator=(const DeviceResource& other) {
        revision_ = other.revision_ + 1;
        deviceData_.reset();
        return *this;
    }
    ~DeviceResource() = default;

    void markChanged() { ++revision_; }

  private:
    std::uint64_t revision_ = 1;
    mutable std::shared_ptr<void> deviceData_;
};

}  // namespace wakeline
