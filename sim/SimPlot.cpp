#include "sim/SimPlot.h"

#include "sim/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <plplot.h>
#include <stdexcept>

namespace gyrix {

namespace {

// PLplot colour map 0 entries that read well on white: blue, red, green.
constexpr PLINT kColours[] = {9, 1, 3};
// Texts under the axis, in character heights below it: PLplot puts the tick
// numbers at 1.5 and the axis label (pllab) at 3.2; the key follows, one
// line per curve. A line reaches half a height above its middle and, with
// descenders, 0.8 below, so 1.5 apart they never touch.
constexpr double kTickNumbers = 1.5, kAxisLabel = 3.2, kKeyStep = 1.5, kBelowMiddle = 0.8;

const char* deviceFor(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".png") return "pngcairo";
    if (extension == ".svg") return "svg";
    throw std::invalid_argument("--plot " + file + ": the file must end in .png or .svg");
}

PanelLayout layoutOf(const PlotPanel& panel) {
    PanelLayout layout;
    layout.lines.push_back({"tick numbers", kTickNumbers});
    layout.lines.push_back({panel.xLabel, kAxisLabel});
    if (panel.series.size() > 1)
        for (size_t k = 0; k < panel.series.size(); ++k)
            layout.lines.push_back({panel.series[k].label, kAxisLabel + kKeyStep * double(k + 1)});
    return layout;
}

PanelLayout drawPanel(const PlotPanel& panel) {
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
    // Room under the axis for every line of the layout, from the character
    // height and the panel's height (both in millimetres).
    PanelLayout layout = layoutOf(panel);
    PLFLT charDefault = 0, charHeight = 0, xMinMm = 0, xMaxMm = 0, yMinMm = 0, yMaxMm = 0;
    plgchr(&charDefault, &charHeight);
    plgspa(&xMinMm, &xMaxMm, &yMinMm, &yMaxMm);
    double panelHeight = yMaxMm - yMinMm;
    double needed = (layout.lines.back().middle + kBelowMiddle + 0.5) * charHeight;
    double bottom = std::min(0.6, needed / panelHeight);
    layout.room = bottom * panelHeight / charHeight;
    plvpor(0.1, 0.95, bottom, 0.88);
    plwind(xMin - 0.5, xMax + 0.5, 0, yMax * 1.08);
    plcol0(15); // black
    // Whole numbers on the x axis, at most about ten ticks.
    plbox("bcnst", std::max(1.0, std::ceil((xMax - xMin) / 10)), 0, "bcnstv", 0, 0);
    pllab(panel.xLabel.c_str(), "", panel.title.c_str());
    for (size_t k = 0; k < panel.series.size(); ++k) {
        const PlotSeries& s = panel.series[k];
        plcol0(kColours[k % std::size(kColours)]);
        PLINT n = PLINT(s.x.size());
        if (!s.low.empty()) plerry(n, s.x.data(), s.low.data(), s.high.data());
        plline(n, s.x.data(), s.y.data());
        plpoin(n, s.x.data(), s.y.data(), 17);
        // The key, under the axis label: one line per curve, in its colour.
        if (panel.series.size() > 1)
            plmtex("b", layout.lines[k + 2].middle, 0.0, 0.0, s.label.c_str());
    }
    return layout;
}

// PLplot writes the picture into this stream; a full disk is then found
// where the bytes are written out, not lost inside the drawing library.
struct Picture {
    std::string bytes;
    bool closed = false;
    static ssize_t write(void* self, const char* data, size_t size) {
        static_cast<Picture*>(self)->bytes.append(data, size);
        return ssize_t(size);
    }
    static int close(void* self) {
        static_cast<Picture*>(self)->closed = true;
        return 0;
    }
};

} // namespace

void checkPlotFile(const std::string& file) {
    deviceFor(file);
    checkOutputFile(file);
}

void writePlot(const std::string& file, const std::vector<PlotPanel>& panels,
               std::vector<PanelLayout>* layout) {
    const char* device = deviceFor(file);
    checkOutputFile(file);
    Picture picture;
    FILE* stream = fopencookie(&picture, "w", {nullptr, Picture::write, nullptr, Picture::close});
    if (!stream) throw std::runtime_error("cannot draw " + file + ": out of memory");
    plsdev(device);
    plsfile(stream);
    plspage(0, 0, 1000, 450 * PLINT(panels.size()), 0, 0);
    plscolbg(255, 255, 255);
    plscol0(15, 0, 0, 0);
    plssub(1, PLINT(panels.size()));
    plinit();
    plfontld(1);
    if (layout) layout->clear();
    for (const PlotPanel& panel : panels) {
        PanelLayout drawn = drawPanel(panel);
        if (layout) layout->push_back(drawn);
    }
    plend();
    if (!picture.closed) std::fclose(stream);
    writeOutputFile(file, picture.bytes);
}

} // namespace gyrix
