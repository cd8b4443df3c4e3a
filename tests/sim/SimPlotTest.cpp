/*
 * Writes small plots into a temporary folder and checks the files by their first bytes. The
 * extension picks the format, and a bad path must raise an error without leaving anything on disk.
 * checkPlotFile has to refuse the same paths as writePlot.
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
    // After the x values come the curve, its lower bounds and its upper bounds; the payout series
    // below leaves both bounds empty.
    PlotSeries s{"run", {1, 2, 3}, {100, 80, 40}, {90, 60, 20}, {100, 95, 60}};
    return {{"Win rate", "win %", {s, s}},
            {"Payout", "coins", {{"run", {1, 2, 3}, {5, 6, 7}, {}, {}}}}};
}

std::string head(const std::filesystem::path& file, size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text(bytes, '\0');
    in.read(text.data(), std::streamsize(bytes));
    // Cuts the text to what was really read, so a short file gives fewer bytes and a missing one
    // gives an empty string.
    return text.substr(0, size_t(in.gcount()));
}

TEST(WritePlot, DrawsAPngOrAnSvgByTheExtension) {
    test::TempDir dir("sim-plot");
    writePlot((dir / "plot.png").string(), panels());
    EXPECT_EQ(head(dir / "plot.png", 8), "\x89PNG\r\n\x1a\n");
    // The upper-case extension shows that letter case does not matter.
    writePlot((dir / "plot.SVG").string(), panels());
    EXPECT_NE(head(dir / "plot.SVG", 400).find("<svg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "plot.png.part"));
}

TEST(WritePlot, RefusesAnotherExtensionOrAMissingFolderAndLeavesNoFile) {
    test::TempDir dir("sim-plot");
    EXPECT_THROW(writePlot((dir / "plot.jpg").string(), panels()), std::invalid_argument);
    EXPECT_THROW(writePlot((dir / "none" / "plot.png").string(), panels()), std::runtime_error);
    // Covers partial files as well as finished ones.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_THROW(checkPlotFile((dir / "plot.jpg").string()), std::invalid_argument);
    EXPECT_THROW(checkPlotFile((dir / "none" / "plot.png").string()), std::runtime_error);
    EXPECT_NO_THROW(checkPlotFile((dir / "plot.svg").string()));
}

} // namespace
} // namespace gyrix
