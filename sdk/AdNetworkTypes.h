#pragma once

namespace gyrix {

// The ad networks' own value types, which the hub passes through unchanged.

// Where the Admob network anchors a banner view.
enum class AdmobAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// An Admob banner size, in density-independent pixels; the adaptive size is
// computed by the network from the screen width.
struct AdmobAdSize {
    int width = 320; // > 0
    int height = 50; // > 0
    static constexpr AdmobAdSize Banner() { return {320, 50}; }
    static constexpr AdmobAdSize MediumRectangle() { return {300, 250}; }
    bool operator==(const AdmobAdSize&) const = default;
};

// Where the Max network places a banner and a medium-rectangle view.
enum class MaxBannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
enum class MaxAdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

} // namespace gyrix
