#pragma once

#include <string>
#include <vector>

namespace gyrix {

// One curve; `low`/`high`, when given, are its interval.
struct PlotSeries {
    std::string label;
    std::vector<double> x, y, low, high;
};

struct PlotPanel {
    std::string title; // with the unit of the values
    std::string xLabel = "level";
    std::vector<PlotSeries> series;
};

// Where a panel's texts under its x axis stand: each line's middle, in
// character heights below the axis, and the room the panel has there.
struct PanelLayout {
    struct Line {
        std::string text;
        double middle; // character heights below the axis
    };
    std::vector<Line> lines; // tick numbers, axis label, then the key
    double room = 0;         // character heights from the axis to the panel's foot
};

// The panels one above the other into `file`, a PNG or SVG by its
// extension, written as writeOutputFile does; with `layout`, where each
// panel's texts under the axis went. Throws with the reason when the file
// cannot be written or has another extension.
void writePlot(const std::string& file, const std::vector<PlotPanel>& panels,
               std::vector<PanelLayout>* layout = nullptr);

// Throws as writePlot would for a file it cannot draw into, before the
// figures are made: a long run is not lost to a mistyped name.
void checkPlotFile(const std::string& file);

} // namespace gyrix
