/*
 * Checks the picture files writePlot makes and the paths it refuses. The tests draw small panels
 * into a temporary folder, then look at the first bytes of the file, at what the folder holds, or
 * at the text positions handed back through the optional layout argument. Bad paths go to both
 * writePlot and checkPlotFile, which must throw the same exception types for them.
 */
#include "sim/SimPlot.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace gyrix {
namespace {

std::vector<PlotPanel> panels() {
    // The last two lists bracket the first point by point, as 60 and 95 do 80; the second panel
    // leaves them empty, so both forms get drawn.
    PlotSeries s{"run", {1, 2, 3}, {100, 80, 40}, {90, 60, 20}, {100, 95, 60}};
    return {{"Win rate, %", "level", {s, s}},
            {"Payout, coins", "level", {{"run", {1, 2, 3}, {5, 6, 7}, {}, {}}}}};
}

std::string head(const std::filesystem::path& file, size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), std::streamsize(bytes));
    // Cutting to gcount keeps a short or missing file from being padded with zero bytes.
    return text.substr(0, size_t(in.gcount()));
}

TEST(WritePlot, DrawsAPngOrAnSvgByTheExtension) {
    test::TempDir dir("sim-plot");
    writePlot((dir / "plot.png").string(), panels());
    EXPECT_EQ(head(dir / "plot.png", 8), "\x89PNG\r\n\x1a\n");
    // The upper-case extension shows that the choice of format ignores case.
    writePlot((dir / "plot.SVG").string(), panels());
    EXPECT_NE(head(dir / "plot.SVG", 400).find("<svg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "plot.png.part"));
}

TEST(WritePlot, RefusesAnotherExtensionOrAMissingFolderAndLeavesNoFile) {
    test::TempDir dir("sim-plot");
    EXPECT_THROW(writePlot((dir / "plot.jpg").string(), panels()), std::invalid_argument);
    EXPECT_THROW(writePlot((dir / "none" / "plot.png").string(), panels()), std::runtime_error);
    // Checked after both failures, so it also catches a partly written file under another name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_THROW(checkPlotFile((dir / "plot.jpg").string()), std::invalid_argument);
    EXPECT_THROW(checkPlotFile((dir / "none" / "plot.png").string()), std::runtime_error);
    EXPECT_NO_THROW(checkPlotFile((dir / "plot.svg").string()));
}

// The texts under each panel's axis (tick numbers, axis label, one key line
// per curve) neither overlap nor run past the panel's foot, for any number
// of curves the sim draws.
TEST(WritePlot, LaysOutTheTextsUnderTheAxisApart) {
    test::TempDir dir("sim-plot");
    for (size_t curves : {1, 2, 3}) {
        PlotPanel panel{"Win rate, %", "level", {}};
        for (size_t k = 0; k < curves; ++k)
            panel.series.push_back({"run " + std::to_string(k), {1, 2}, {50, 60}, {}, {}});
        std::vector<PanelLayout> layout;
        writePlot((dir / "plot.png").string(), {panel, panel}, &layout);
        ASSERT_EQ(layout.size(), 2u);
        for (const PanelLayout& l : layout) {
            // A line reaches half a character height above its middle, and
            // with descenders 0.8 below it.
            for (size_t i = 1; i < l.lines.size(); ++i)
                EXPECT_GE(l.lines[i].middle - 0.5, l.lines[i - 1].middle + 0.8)
                    << "'" << l.lines[i].text << "' runs into '" << l.lines[i - 1].text << "'";
            // The same 0.8 as between lines: a last line with its middle at 5.0 needs a room of at
            // least 5.8.
            EXPECT_LE(l.lines.back().middle + 0.8, l.room)
                << "'" << l.lines.back().text << "' runs past the panel, " << curves << " curves";
            // A single curve gets no key line, leaving the tick numbers and the axis label; three
            // curves give 2 + 3 = 5 lines.
            EXPECT_EQ(l.lines.size(), curves > 1 ? 2 + curves : 2);
        }
    }
}

} // namespace
} // namespace gyrix
