#pragma once

#include <string>
#include <vector>

namespace wakeline {

// What a load asks the network for. Keywords are passed on for the record; a request that names
// this device among its test devices is always filled (as developers' phones get test ads).
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
};

// Builds a request step by step; a fresh builder builds an empty request.
class AdRequestBuilder {
  public:
    AdRequestBuilder& addKeyword(std::string keyword);
    AdRequestBuilder& addTestDevice(std::string deviceId);
    AdRequest build() const { return request_; }

  private:
    AdRequest request_;
};

}  // namespace wakeline
