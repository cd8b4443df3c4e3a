#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace gyrix {

// Numbers as text, as std::to_chars and std::from_chars write and read them,
// without their floating-point forms (which not every standard library has).

// The shortest text that reads back as the same value, in fixed or
// scientific form, whichever is shorter ("0.5", "1e+20", "-inf", "nan").
std::string shortestText(double value);
std::string shortestText(float value);

namespace detail {
bool parseFloating(std::string_view text, double& out);
bool parseFloating(std::string_view text, float& out);
} // namespace detail

// `text`, all of it, as a number: nothing before or after it, no '+', no
// spaces; false when it is not one or out of the type's range.
template <class T> bool parseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return detail::parseFloating(text, out);
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

} // namespace gyrix
