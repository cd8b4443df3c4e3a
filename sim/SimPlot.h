#pragma once

#include <string>
#include <vector>

namespace gyrix {

// One curve over the levels; `low`/`high`, when given, are its interval.
struct PlotSeries {
    std::string label;
    std::vector<double> x, y, low, high;
};

struct PlotPanel {
    std::string title, yLabel;
    std::vector<PlotSeries> series;
};

// Draws the panels one above the other against the level into `file`, a
// PNG or SVG by its extension; replaces the file only once it is drawn.
// Throws with the reason when the file cannot be written or has another
// extension.
// Throws as writePlot would for a file it cannot draw into, before the
// figures are made: a long run is not lost to a mistyped name.
void checkPlotFile(const std::string& file);

void writePlot(const std::string& file, const std::vector<PlotPanel>& panels);

} // namespace gyrix
