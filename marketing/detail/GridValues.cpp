/*
 * Reads typed values out of the grid document through the shared JSON helpers. Unusable input
 * gives a fallback instead of an error: zero, false, or an empty optional.
 */
#include "marketing/detail/GridValues.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace marketing::detail {

int gridInteger(const platform::Value& document, std::string_view key) {
    const auto text = QZJSONArrayExt::getStringFromJSONDict(document, key);
    if (!text)
        return 0;
    std::size_t i = 0;
    // The cast is needed because isspace is undefined for negative char values, which bytes
    // outside ASCII can be.
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i])))
        ++i;
    bool negative = false;
    // Takes one sign at most, so "--5" stops at the second sign and gives 0.
    if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+'))
        negative = (*text)[i++] == '-';
    // Accumulated past the int range only as far as needed to clamp.
    long long magnitude = 0;
    // Capping at every step keeps the product from overflowing however long the digits run. The
    // cap is INT_MAX + 1 so that "-2147483648" stays exact, while "99999999999" ends as
    // 2147483647. Trailing text is ignored: "12abc" gives 12.
    for (; i < text->size() && std::isdigit(static_cast<unsigned char>((*text)[i])); ++i)
        magnitude = std::min<long long>(magnitude * 10 + ((*text)[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::optional<std::string> gridString(const platform::Value& document, std::string_view key) {
    return QZJSONArrayExt::getStringFromJSONDict(document, key);
}

bool gridBoolean(const platform::Value& document, std::string_view key, bool ignoreCase) {
    auto text = gridString(document, key);
    if (!text)
        return false;
    if (ignoreCase)
        std::transform(text->begin(), text->end(), text->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Blanks are not trimmed, so " true" is false.
    return *text == "true";
}

std::optional<std::vector<std::string>> gridStrings(const platform::Value& document, std::string_view key) {
    const auto array = QZJSONArrayExt::getArrayFromJSONDict(document, key);
    if (!array)
        return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : *array)
        if (element.isString())
            strings.push_back(*element.string());
    // An array without strings gives an empty list, which callers can tell from the missing key
    // above.
    return strings;
}

} // namespace marketing::detail
