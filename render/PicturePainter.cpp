/*
 * Builds pictures from canvas shapes, sized from the rectangle they are given. draw() sorts an id
 * into a unit top, which top() paints with its badge, or an icon, which icon() paints bare or on a
 * plate; an id it does not know is refused before anything is drawn. labelArea() uses the same
 * width-to-height limit of 1.5 as draw(), and the strip it cuts off must go on covering the
 * plate's icon, so the two have to change together. Opacity travels apart from the colours, so
 * every layer of a picture fades alike.
 */
#include "render/PicturePainter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace gyrix {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

glm::vec4 rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

glm::vec4 darker(const glm::vec4& c, float by) {
    return {glm::vec3(c) * (1 - by), c.a};
}

// Moves each channel that share of the way to white: 0.3 takes 0.5 to 0.65.
glm::vec4 lighter(const glm::vec4& c, float by) {
    return {glm::mix(glm::vec3(c), glm::vec3(1), by), c.a};
}

glm::vec4 hsv(float hueDegrees, float s, float v) {
    // The double remainder brings negative hues into range: -30 becomes 330, then 5.5 sixths of
    // the wheel.
    float h = std::fmod(std::fmod(hueDegrees, 360.0f) + 360.0f, 360.0f) / 60.0f;
    // The strongest channel gets c, the next x, and m lifts all three. Hue 120 at 0.75 and 0.95
    // gives c = 0.7125, x = 0, m = 0.2375, hence the green (0.2375, 0.95, 0.2375).
    float c = v * s, x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1)), m = v - c;
    glm::vec3 p = h < 1   ? glm::vec3(c, x, 0)
                  : h < 2 ? glm::vec3(x, c, 0)
                  : h < 3 ? glm::vec3(0, c, x)
                  : h < 4 ? glm::vec3(0, x, c)
                  : h < 5 ? glm::vec3(x, 0, c)
                          : glm::vec3(c, 0, x);
    return {p + m, 1.0f};
}

// "gyrix_N" with N a unit level: N; "gyrix_power": 0; anything else: nothing.
std::optional<int> unitLevel(std::string_view id) {
    // Tested before the digits are read, since "power" would fail as a number. Level 0 belongs to
    // this id alone: "gyrix_0" is refused below.
    if (id == "gyrix_power") return 0;
    if (!id.starts_with("gyrix_")) return std::nullopt;
    std::string_view digits = id.substr(6);
    int level = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // The number must use up the whole rest of the id: "gyrix_7" gives 7, while "gyrix_",
    // "gyrix_7b" and "gyrix_26" give nothing.
    if (ec != std::errc() || end != digits.data() + digits.size() || level < 1 || level > 25)
        return std::nullopt;
    return level;
}

// White stands for "no tint" in draw(); alpha plays no part, so a half-transparent white image
// still keeps the icon's own colours.
bool isWhite(const glm::vec4& c) {
    return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f;
}

} // namespace

glm::vec4 PicturePainter::levelColor(int level) {
    // Each level turns the hue by 49.33 degrees: level 1 is at 0, level 4 at 148, and level 25 at
    // 1184, which wraps to 104. Levels outside the range take the nearest end.
    return hsv(float(std::clamp(level, 1, 25) - 1) * (148.0f / 3.0f), 0.75f, 0.95f);
}

ScreenRect PicturePainter::labelArea(std::string_view id, const ScreenRect& r) {
    glm::vec2 size = r.size();
    bool bare = id == "star" || id == "star_empty";
    if (bare || unitLevel(id) || size.x < 1.5f * size.y) return r;
    // The strip left to the icon is as wide as the plate is tall: a plate of 200 by 50 leaves 150
    // pixels, from x = 50 on.
    return {{r.min.x + size.y, r.min.y}, r.max};
}

bool PicturePainter::draw(Canvas& canvas, std::string_view id, glm::vec2 min, glm::vec2 max,
                          const Style& style) const {
    glm::vec2 center = (min + max) * 0.5f;
    glm::vec2 size = max - min;
    float side = std::min(size.x, size.y);
    const glm::vec4& color = style.color;

    // Tests whether there is a level, not its value, so the power-up's 0 enters too. Tops return
    // from here and never get a plate, even on a button.
    if (auto level = unitLevel(id)) {
        glm::vec4 body = *level ? levelColor(*level) : rgb(0.24f, 0.92f, 0.95f);
        // The image's colour multiplies the body, so white leaves it as it is; its alpha goes
        // separately because the metal, badge and shadow need it as well.
        top(canvas, center, side, body * glm::vec4(glm::vec3(color), 1), *level, color.a);
        return true;
    }
    Icon which;
    if (id == "coin" || id == "coin_small")
        which = Icon::Coin;
    else if (id == "video")
        which = Icon::Video;
    else if (id == "gear")
        which = Icon::Gear;
    else if (id == "rare_spin" || id == "star")
        which = Icon::Star;
    else if (id == "star_empty")
        which = Icon::StarEmpty;
    else
        return false;

    bool wide = size.x >= 1.5f * size.y;
    // Rating stars are their own controls: bare, without a plate.
    bool bare = id == "star" || id == "star_empty";
    if ((!style.raised || bare) && !wide) {
        // A null colour tells icon() to use its natural colours.
        icon(canvas, which, center, side, isWhite(color) ? nullptr : &color, color.a);
        return true;
    }
    // A plate with the icon on it.
    float radius = std::min(16.0f, 0.5f * side);
    // The caller has already shifted the rectangle of a pressed button. The coloured panel starts
    // 4 pixels above the darker one and leaves a lip at the bottom.
    if (style.raised) {
        canvas.soft(min + glm::vec2(0, -5), max + glm::vec2(0, -1), rgb(0, 0, 0, 0.3f * color.a),
                    radius, 4);
        canvas.rect(min, max, darker(color, 0.25f), radius);
        canvas.rect(min + glm::vec2(0, 4), max, color, radius);
    } else {
        canvas.rect(min, max, color, radius);
    }
    float iconSize = side * (wide ? 0.8f : 0.72f);
    // On a plate of 200 by 50 the icon is 40 wide and centred at 27.5, so it spans 7.5 to 47.5,
    // inside the 50 pixels labelArea() keeps free.
    glm::vec2 at = wide ? glm::vec2(min.x + side * 0.5f + size.y * 0.05f, center.y) : center;
    glm::vec4 onPlate = rgb(1, 1, 1, color.a);
    // A white icon reads on a dark plate; on a light one the icon keeps its colours.
    bool lightPlate = glm::dot(glm::vec3(color), glm::vec3(0.3f, 0.59f, 0.11f)) > 0.6f;
    // The coin keeps its own colours on dark plates too.
    icon(canvas, which, at, iconSize, lightPlate || which == Icon::Coin ? nullptr : &onPlate,
         color.a);
    return true;
}

void PicturePainter::top(Canvas& canvas, glm::vec2 c, float s, const glm::vec4& body, int level,
                         float alpha) const {
    glm::vec4 tone = {glm::vec3(body), alpha};
    glm::vec4 metal = rgb(0.62f, 0.64f, 0.7f, alpha);
    // Coordinates run from -50 to 50 around the centre. The shapes go on from back to front, so
    // the order of the calls decides which part covers the joints.
    float u = s / 100.0f; // drawn on a 100 x 100 grid, y up
    auto at = [&](float x, float y) { return c + glm::vec2(x, y) * u; };

    canvas.soft(at(-30, -46), at(30, -36), rgb(0, 0, 0, 0.25f * alpha), 5 * u, 4 * u);
    canvas.triangle(at(0, -30), glm::vec2(10, 7) * u, {0, -1}, metal);                // tip
    canvas.triangle(at(0, -16), glm::vec2(20, 38) * u, {0, -1}, darker(tone, 0.15f)); // cone
    canvas.rect(at(-40, -4), at(40, 8), lighter(tone, 0.3f), 6 * u);                  // rim
    canvas.rect(at(-34, 6), at(34, 20), tone, 7 * u);                                 // crown
    canvas.rect(at(-22, 18), at(22, 26), darker(tone, 0.25f), 4 * u);
    canvas.rect(at(-5, 24), at(5, 42), metal, 3 * u);                          // handle
    canvas.rect(at(-34, 10), at(-18, 16), rgb(1, 1, 1, 0.35f * alpha), 3 * u); // gleam

    // The level (or, for the power-up top, a star) on a badge at the top right.
    glm::vec2 badge = at(30, 30);
    // With its white edge the badge reaches 30 + 18 = 48 units, just inside the picture's 50.
    float radius = 16 * u;
    canvas.circle(badge, radius + 2 * u, rgb(1, 1, 1, alpha));
    canvas.circle(badge, radius, darker(tone, 0.45f));
    if (level == 0) {
        glm::vec4 gold = rgb(1.0f, 0.82f, 0.2f, alpha);
        icon(canvas, Icon::Star, badge, radius * 1.7f, &gold, alpha);
        return;
    }
    // At 100 pixels the radius is 16 and the digits 21 pixels; at 20 pixels they would be 4 and
    // are raised to the smallest size a font bakes.
    int pixels = std::max(int(std::lround(radius * 1.3f)), Font::minPixelSize);
    TextLayout digits = TextLayout::make(font_, std::to_string(level), pixels);
    canvas.text(digits, {badge.x - radius, badge.y + digits.height() * 0.5f}, 2 * radius, 0.5f,
                rgb(1, 1, 1, alpha));
}

void PicturePainter::icon(Canvas& canvas, Icon icon, glm::vec2 c, float s, const glm::vec4* color,
                          float alpha) const {
    auto own = [&](glm::vec4 natural) {
        // The tint's own alpha is dropped in favour of the one passed in.
        return color ? glm::vec4(glm::vec3(*color), alpha) : glm::vec4(glm::vec3(natural), alpha);
    };
    switch (icon) {
    case Icon::Coin: {
        glm::vec4 face = own(rgb(1.0f, 0.78f, 0.18f));
        float r = s * 0.45f;
        // A darker disc set slightly lower shows below the face as the coin's edge. The other
        // shades also derive from the face, so a tinted coin keeps its relief.
        canvas.circle(c + glm::vec2(0, -s * 0.03f), r, darker(face, 0.3f));
        canvas.circle(c, r, face);
        canvas.ring(c, r * 0.74f, r * 0.1f, darker(face, 0.18f));
        canvas.rect(c + glm::vec2(-r * 0.12f, -r * 0.4f), c + glm::vec2(r * 0.12f, r * 0.4f),
                    darker(face, 0.18f), r * 0.1f);
        canvas.circle(c + glm::vec2(-r * 0.45f, r * 0.45f), r * 0.14f, rgb(1, 1, 1, 0.6f * alpha));
        break;
    }
    case Icon::Video: {
        glm::vec2 half(s * 0.45f, s * 0.32f);
        canvas.rect(c - half, c + half, own(rgb(0.93f, 0.26f, 0.3f)), s * 0.1f);
        canvas.triangle(c + glm::vec2(s * 0.03f, 0), glm::vec2(s * 0.14f, s * 0.16f), {1, 0},
                        rgb(1, 1, 1, alpha));
        break;
    }
    case Icon::Gear: {
        glm::vec4 metal = own(rgb(0.85f, 0.87f, 0.92f));
        float r = s * 0.3f;
        // Eight teeth, 45 degrees apart, each turned outward along its direction; the ring follows
        // so that it lies over their inner ends.
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * pi / 4;
            glm::vec2 dir(std::cos(a), std::sin(a));
            canvas.rect(c + dir * r * 1.1f, glm::vec2(r * 0.3f, r * 0.22f), dir, metal, r * 0.06f);
        }
        canvas.ring(c, r, r * 0.45f, metal);
        break;
    }
    case Icon::Star:
    case Icon::StarEmpty: {
        // Five points around a pentagon's heart; an empty star is a grey one.
        glm::vec4 gold = own(icon == Icon::Star ? rgb(1.0f, 0.82f, 0.2f) : rgb(0.4f, 0.42f, 0.48f));
        float r = s * 0.46f;
        for (int i = 0; i < 5; ++i) {
            // Starts straight up and steps by 72 degrees, so one point stands on top.
            float a = pi / 2 + float(i) * 2 * pi / 5;
            glm::vec2 dir(std::cos(a), std::sin(a));
            canvas.triangle(c + dir * r * 0.55f, glm::vec2(r * 0.45f, r * 0.3f), dir, gold);
        }
        // The disc covers the middle, where the five points meet.
        canvas.circle(c, r * 0.42f, gold);
        canvas.circle(c + glm::vec2(-r * 0.15f, r * 0.15f), r * 0.1f, rgb(1, 1, 1, 0.6f * alpha));
        break;
    }
    }
}

} // namespace gyrix
