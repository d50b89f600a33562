/*
 * Checks and converts the JSON behind numbers, number lists, colours and component references, for
 * the codecs that share this work. Malformed content goes to ReadContext::fail, which throws, so a
 * colour or number is handed over only once its whole value has been accepted. References work
 * differently: resolveComponent returns its complaint as text, because it is called later, when
 * the targets exist.
 */
#include "engine/reflect/field_codec.h"

#include <cstdlib>

namespace wakeline {

namespace codec {

namespace {

// A number that fits a float, checked without building the place a message would name.
bool fitsFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return false;
    }
    // Tested as a double, before narrowing: 1e39 is finite here but exceeds the largest float,
    // about 3.4e38, and is refused.
    const double number = value.get<double>();
    return std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max();
}

}  // namespace

// Repeats the checks of fitsFloat one at a time so that the message can tell a wrong kind of value
// from a number out of range.
float readNumber(const nlohmann::json& value, ReadContext& context, const std::string& path) {
    if (fitsFloat(value)) {
        return static_cast<float>(value.get<double>());
    }
    if (!value.is_number()) {
        context.fail(path, "expected a number, found " + describeJson(value));
    }
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
        context.fail(path, "expected a number within float range, found " + describeJson(value));
    }
    return static_cast<float>(number);
}

std::vector<float> readNumbers(const nlohmann::json& value, std::size_t minimum,
                               std::size_t maximum, ReadContext& context, const std::string& path) {
    // Both bounds are inclusive, and equal bounds shorten the message: 3 and 3 give "3 numbers", 3
    // and 4 give "3 to 4 numbers".
    if (!value.is_array() || value.size() < minimum || value.size() > maximum) {
        const std::string count = minimum == maximum
                                      ? std::to_string(minimum)
                                      : std::to_string(minimum) + " to " + std::to_string(maximum);
        context.fail(path,
                     "expected a list of " + count + " numbers, found " + describeJson(value));
    }
    std::vector<float> numbers;
    numbers.reserve(value.size());
    for (const nlohmann::json& element : value) {
        // The element's place is spelt out only for the message of a number that does not fit.
        numbers.push_back(
            fitsFloat(element)
                ? static_cast<float>(element.get<double>())
                : readNumber(element, context, path + "/" + std::to_string(numbers.size())));
    }
    return numbers;
}

// A component named directly must itself fit, with no search among its siblings; an object is
// searched through find. The two function pointers carry the wanted type, so this body need not be
// a template.
std::string resolveComponent(Component*& out, const ReferenceTarget& target,
                             const std::type_info& wanted, bool (*fits)(Component*),
                             Component* (*find)(GameObject&)) {
    if (target.component != nullptr) {
        if (fits(target.component)) {
            out = target.component;
            return {};
        }
        return "expected a reference to a " + readableTypeName(wanted) + ", found a " +
               readableTypeName(typeid(*target.component));
    }
    if (target.object == nullptr) {
        return "the reference names nothing";
    }
    out = find(*target.object);
    if (out == nullptr) {
        return "object \"" + target.object->name() + "\" has no " + readableTypeName(wanted);
    }
    return {};
}

}  // namespace codec

namespace {

// Gives -1 for anything but a hexadecimal digit, which the caller tests before it uses the colour.
int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

}  // namespace

void FieldCodec<Color>::read(Color& value, const nlohmann::json& json, ReadContext& context,
                             const std::string& path) {
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            // Alpha starts at 1 and keeps it in the seven-character form, whose loop stops after
            // three channels.
            float channels[4] = {1, 1, 1, 1};
            bool valid = true;
            for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
                const int high = hexDigit(text[channel * 2 + 1]);
                const int low = hexDigit(text[channel * 2 + 2]);
                valid = valid && high >= 0 && low >= 0;
                // "80" gives 8 * 16 + 0 = 128, hence 128 / 255, about 0.502. A bad digit still
                // yields a number here, but valid then keeps it out of value.
                channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
            }
            if (valid) {
                value = {channels[0], channels[1], channels[2], channels[3]};
                return;
            }
        }
        context.fail(path,
                     "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + describeJson(json));
    }
    const auto numbers = codec::readNumbers(json, 3, 4, context, path);
    value = {numbers[0], numbers[1], numbers[2], numbers.size() == 4 ? numbers[3] : 1.0f};
}

}  // namespace wakeline
