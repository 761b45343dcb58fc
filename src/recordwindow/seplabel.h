#pragma once
// The record window's splitter as the user handles it: the thin label dragged up and down between
// two panes. Where the splitters go is worked out in separfenetres.h; the window moves its panes.

#include <QLabel>

class QEnterEvent;
class QEvent;
class QMouseEvent;
class QWidget;

namespace RecordWindow {

// A splitter: a thin label dragged up and down. The press is taken, so the drag and the release
// of that press come to it; positions are in the label's own coordinates.
class SepLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SepLabel(QWidget *parent);

Q_SIGNALS:
    void MouseDown(int y);
    void MouseDrag(int y);
    void MouseUp();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
};

} // namespace RecordWindow
