#include "sim/SimPlot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <plplot.h>
#include <stdexcept>
#include <system_error>

namespace gyrix {

namespace {

// PLplot colour map 0 entries that read well on white: blue, red, green.
constexpr PLINT kColours[] = {9, 1, 3};

const char* deviceFor(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".png") return "pngcairo";
    if (extension == ".svg") return "svg";
    throw std::invalid_argument("--plot " + file + ": the file must end in .png or .svg");
}

void drawPanel(const PlotPanel& panel) {
    double xMin = 1e300, xMax = -1e300, yMax = 0;
    for (const PlotSeries& s : panel.series)
        for (size_t i = 0; i < s.x.size(); ++i) {
            xMin = std::min(xMin, s.x[i]);
            xMax = std::max(xMax, s.x[i]);
            yMax = std::max({yMax, s.y[i], s.high.empty() ? 0.0 : s.high[i]});
        }
    if (xMin > xMax) xMin = 0, xMax = 1;
    if (yMax <= 0) yMax = 1;
    pladv(0);
    plvpor(0.1, 0.95, 0.27, 0.88); // room under the axis for the key
    plwind(xMin - 0.5, xMax + 0.5, 0, yMax * 1.08);
    plcol0(15); // black
    // Whole levels on the axis, at most about ten ticks.
    plbox("bcnst", std::max(1.0, std::ceil((xMax - xMin) / 10)), 0, "bcnstv", 0, 0);
    pllab("level", panel.yLabel.c_str(), panel.title.c_str());
    for (size_t k = 0; k < panel.series.size(); ++k) {
        const PlotSeries& s = panel.series[k];
        plcol0(kColours[k % std::size(kColours)]);
        PLINT n = PLINT(s.x.size());
        if (!s.low.empty()) plerry(n, s.x.data(), s.low.data(), s.high.data());
        plline(n, s.x.data(), s.y.data());
        plpoin(n, s.x.data(), s.y.data(), 17);
        // The key, under the axis label: one line per run, in its colour.
        if (panel.series.size() > 1) plmtex("b", 3.8 + 1.4 * double(k), 0.0, 0.0, s.label.c_str());
    }
}

} // namespace

void checkPlotFile(const std::string& file) {
    deviceFor(file);
    if (!std::filesystem::is_directory(std::filesystem::absolute(file).parent_path()))
        throw std::runtime_error("cannot write " + file + ": no such folder");
}

void writePlot(const std::string& file, const std::vector<PlotPanel>& panels) {
    const char* device = deviceFor(file);
    std::string part = file + ".part";
    // PLplot ends the process on a file it cannot open: find out first.
    if (!std::ofstream(part, std::ios::binary | std::ios::trunc))
        throw std::runtime_error("cannot write " + file);
    plsdev(device);
    plsfnam(part.c_str());
    plspage(0, 0, 1000, 450 * PLINT(panels.size()), 0, 0);
    plscolbg(255, 255, 255);
    plscol0(15, 0, 0, 0);
    plssub(1, PLINT(panels.size()));
    plinit();
    plfontld(1);
    for (const PlotPanel& panel : panels)
        drawPanel(panel);
    plend();
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        throw std::runtime_error("cannot write " + file + ": " + ec.message());
    }
}

} // namespace gyrix
