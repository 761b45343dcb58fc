#pragma once
// Text sizes. The windows were drawn for a desktop where a point of a font is one pixel: every box
// given a size in points is just big enough for its text at that size. Linux draws a point at
// 96/72 of a pixel, a third larger, and the same texts no longer fit their boxes. So every size
// the windows give in points is set here as that many (logical) pixels; logical pixels grow with
// the screen's scale factor, like the windows' geometry. The application's default font is left
// as the desktop sets it, in points, as in any Qt program: it follows the desktop's size.

class QFont;
class QWidget;

namespace Ui {

// The font at `points`, drawn one pixel per point.
void TaillePolice(QFont &font, int points);

// The widget's own font at `points`, drawn one pixel per point, bold or not.
void TaillePolice(QWidget *widget, int points, bool bold = false);

} // namespace Ui
