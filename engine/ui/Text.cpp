#include "engine/ui/Text.h"

#include "engine/scene_format/SceneDescription.h"

#include <array>
#include <string_view>

namespace gyrix {

namespace {

constexpr std::array<std::string_view, 9> alignmentNames{
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

} // namespace

void Text::load(FieldReader& f) {
    f.read("text", text);
    f.read("fontSize", fontSize);
    f.read("color", color);
    std::string align;
    f.read("alignment", align);
    if (fontSize <= 0) f.fail("fontSize", "must be positive");
    if (align.empty()) return;
    for (size_t i = 0; i < alignmentNames.size(); ++i)
        if (alignmentNames[i] == align) {
            alignment = Alignment(i);
            return;
        }
    f.fail("alignment", "'" + align +
                            "' is not one of UpperLeft, UpperCenter, UpperRight, "
                            "MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, "
                            "LowerCenter, LowerRight");
}

} // namespace gyrix
