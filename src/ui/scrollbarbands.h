#pragma once
// A tall vertical scroll bar painted in horizontal bands, each clipped to a few dozen lines.
//
// Qt's raster engine splits a fill of more than 95 scan lines (a gradient, a long line) into
// parts run on its thread pool, and the thread that paints waits for them. The style paints a
// scroll bar with such fills: a greyed or given back list repaints its scroll bar several fills
// at a time, and on a machine whose cores are busy each wait costs the window a time slice of
// another process, once to start the pool's threads and once to get its own core back. Painted
// band by band, each fill stays on the painting thread. The style draws the same scroll bar in
// each band, clipped, so every pixel is the one it draws without bands.

class QScrollBar;

namespace ScrollBarBands {

// The height of a band: a fill of a band stays under the pool's threshold (96 spans) even with
// three spans a line (an antialiased edge on each side).
inline constexpr int kHauteurBande = 31;

// Has bar painted in bands by its style (the application's style, through a proxy of it).
void PaintInBands(QScrollBar *bar);
// Whether bar's style paints it in bands: it went through PaintInBands and the application's
// style is one whose scroll bars give the same pixels in bands (Fusion).
bool PaintsInBands(const QScrollBar *bar);

} // namespace ScrollBarBands
