/*
 * Collects keywords and test devices into one request; each call returns the builder itself, so
 * calls can be chained.
 */
#include "platform/ad_network_request.h"

namespace wakeline {

AdRequestBuilder& AdRequestBuilder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string deviceId) {
    request_.testDevices.push_back(std::move(deviceId));
    return *this;
}

}  // namespace wakeline
