#pragma once
// A tall vertical scroll bar painted in horizontal bands of a few dozen lines.
//
// Qt's raster engine splits a fill of more than 95 scan lines (a gradient, a long line) into
// parts run on Qt's thread pool, and the thread that paints sleeps until they are done. The style
// paints a scroll bar with several such fills, and a greyed or given back list repaints its
// scroll bar: on a machine whose cores are busy, each of those sleeps costs the window a time
// slice of another process, once for the pool's threads to get a core and once for the window to
// get its own back. Painted band by band, every fill stays on the painting thread. The style
// draws each band whole in an image of the band's height, which is then copied in place, so
// every pixel is the one it draws without bands.
//
// A list's header sections go the same way: the style draws a section in a picture of the
// section's size, which it keeps, and a line across a section wider than 95 pixels goes to the
// pool (each new size or state: a list's first paint in a process, its first greying). A wide
// section is drawn as columns of a few dozen pixels, each a section of the style's own with
// the section's edge only on the last one.

class QHeaderView;
class QScrollBar;
class QWidget;

namespace ScrollBarBands {

// The height of a band: a fill of a band stays under the pool's threshold (96 spans) even with
// three spans a line (an antialiased edge on each side).
inline constexpr int kHauteurBande = 31;

// Has bar painted in bands by its style (the application's style, through a proxy of it).
void PaintInBands(QScrollBar *bar);

// The widest column of a header section drawn in columns; the last column of a section takes
// what is left, from half a column to less than one and a half.
inline constexpr int kLargeurColonne = 64;

// Has header's horizontal sections painted in columns by its style (the same proxy).
void PaintInBands(QHeaderView *header);

// Whether widget (a scroll bar or a header) went through PaintInBands and the application's
// style is one that gives the same pixels in bands and columns (Fusion).
bool PaintsInBands(const QWidget *widget);

} // namespace ScrollBarBands
