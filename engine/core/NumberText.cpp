#include "engine/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace gyrix {

namespace {

double readBack(const char* text, double) {
    return std::strtod(text, nullptr);
}
float readBack(const char* text, float) {
    return std::strtof(text, nullptr);
}

template <class T> std::string shortest(T value) {
    if (std::isnan(value)) return "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    // The fewest significant digits that read back as the value; printf
    // rounds correctly, so they are also the nearest such digits.
    char buffer[320]; // the longest double written in full
    int exponent = 0;
    std::string digits;
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, double(std::fabs(value)));
        if (readBack(buffer, T()) != std::fabs(value)) continue;
        const char* e = buffer;
        while (*e != 'e') {
            if (*e != '.') digits += *e;
            ++e;
        }
        exponent = std::atoi(e + 1);
        break;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string fixed;
    int count = int(digits.size());
    if (exponent >= 0 && count <= exponent + 1) {
        // An integer as long as its digits are: the exact ones are the nearest.
        std::snprintf(buffer, sizeof buffer, "%.0f", double(std::fabs(value)));
        fixed = buffer;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
        fixed = "0." + std::string(-exponent - 1, '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    std::snprintf(buffer, sizeof buffer, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += buffer;
    // The shorter form; fixed when both are as long.
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

template <class T> bool parse(std::string_view text, T& out) {
    // strtod would also take leading spaces, a '+' and hexadecimal.
    if (text.empty() || text.front() == '+' ||
        std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    std::string_view magnitude = text.front() == '-' ? text.substr(1) : text;
    if (magnitude.size() > 1 && magnitude[0] == '0' && (magnitude[1] == 'x' || magnitude[1] == 'X'))
        return false;
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    T value;
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(copy.c_str(), &end);
    else
        value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

} // namespace

std::string shortestText(double value) {
    return shortest(value);
}
std::string shortestText(float value) {
    return shortest(value);
}

namespace detail {
bool parseFloating(std::string_view text, double& out) {
    return parse(text, out);
}
bool parseFloating(std::string_view text, float& out) {
    return parse(text, out);
}
} // namespace detail

} // namespace gyrix
