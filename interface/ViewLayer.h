#pragma once

// The drawing layers of an image window, bottom to top. The picture layer has the picture's
// size; the shape layers have the window's and are drawn by the shape controller
// (IShapeController::Draw). The presenter composes them in this order; the camera view keeps
// one dirty bit per shape layer it redraws on request.

#include <cstdint>

namespace zel {

enum eViewLayer : int {
    eLayerPicture = 0,
    eLayerMeasure = 1,       // measurement shapes and their labels
    eLayerBackOverlay = 2,   // the grid
    eLayerFrontOverlay = 3,  // the other overlays (scale, information, date)
    eLayerComment = 4,       // comment shapes
    eLayerEdgeMarker = 5,    // the marker of the edge the pointer snaps to
    eLayerSelection = 6,     // the selection's trackers
};

inline constexpr int kViewLayers = 7;

// A layer's bit in a set of layers.
constexpr uint32_t ViewLayerBit(eViewLayer layer) { return uint32_t(1) << layer; }

}  // namespace zel
