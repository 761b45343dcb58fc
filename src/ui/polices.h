#pragma once
// Text sizes. The windows were drawn for a desktop where a point of a font is one pixel: every box
// is just big enough for its text at that size. Linux draws a point at 96/72 of a pixel, a third
// larger, and the same texts no longer fit their boxes. So every size the windows give in points
// is set here as that many (logical) pixels, the application's default font included; logical
// pixels grow with the screen's scale factor, like the windows' geometry.

class QFont;
class QWidget;

namespace Ui {

// The font at `points`, drawn one pixel per point.
void TaillePolice(QFont &font, int points);

// The widget's own font at `points`, drawn one pixel per point, bold or not.
void TaillePolice(QWidget *widget, int points, bool bold = false);

// Gives the application's default font the desktop's size in pixels rather than in points (9 pt
// becomes 9 px). Done once at start-up, before the first window; a second call leaves the font
// as it is.
void InstallerPolice();

} // namespace Ui
