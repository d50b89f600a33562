/*
 * Settles the build's platform in the preprocessor and turns ad formats and error codes into
 * string literals, which callers must not free.
 */
#include "platform/ad_network_types.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace wakeline {

DevicePlatform compiledDevicePlatform() {
#if defined(__ANDROID__)
    return DevicePlatform::android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    // TargetConditionals.h sets TARGET_OS_IPHONE to 0 for a Mac build, so macOS falls through to
    // `other`.
    return DevicePlatform::iOS;
#else
    return DevicePlatform::other;
#endif
}

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::banner:
            return "banner";
        case AdFormat::interstitial:
            return "interstitial";
        case AdFormat::rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new enumerator has no case.
    return "unknown";
}

const char* adErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::noFill:
            return "noFill";
        case AdErrorCode::networkError:
            return "networkError";
        case AdErrorCode::invalidRequest:
            return "invalidRequest";
        case AdErrorCode::notReady:
            return "notReady";
        case AdErrorCode::alreadyShowing:
            return "alreadyShowing";
        case AdErrorCode::expired:
            return "expired";
    }
    return "unknown";
}

}  // namespace wakeline
