/*
 * Describes a label's text, size, colour and alignment for scenes.
 */
#include "engine/ui/Text.h"

#include "engine/scene_format/FieldTable.h"

namespace gyrix {

const FieldTableBase& Text::fields() {
    // The alignment names stand in the same order as the Alignment enumerators and are not paired
    // with values here, so a change to one list must be made in the other.
    static const FieldTable<Text> table =
        FieldTable<Text>("A text label drawn in its object's RectTransform.")
            .field("text", &Text::text, "what it says, UTF-8")
            .field("fontSize", &Text::fontSize, "height of a line")
            .unit("px")
            .above(0)
            .field("color", &Text::color, "RGBA")
            .range(0, 1)
            .choice("alignment", &Text::alignment,
                    {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"},
                    "where the text sits in its rectangle");
    return table;
}

} // namespace gyrix
