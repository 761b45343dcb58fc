#pragma once
// A segmented control in which several segments may be selected at once: a row of toggle
// buttons, each with its own title and width. The record-type filter SegCtrlChType is one.

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

class SegCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit SegCtrl(QWidget *parent = nullptr);

    int segmentCount() const { return int(m_segs.size()); }
    int lastSegmentIndex() const { return segmentCount() - 1; }

    void appendSegment(const QString &title = {}, int width = -1);
    void removeLastSegment();

    QString segmentTitle(int i) const;
    void setSegmentTitle(int i, const QString &title);
    bool isSegmentSelected(int i) const;
    void setSegmentSelected(int i, bool selected);
    int segmentWidth(int i) const;
    void setSegmentWidth(int i, int width);
    QToolButton *segment(int i) const;

    // Gap between two segments, in pixels.
    static constexpr int Spacing = 2;

Q_SIGNALS:
    // A click changed the selection of a segment.
    void selectionChanged(int segment, bool selected);

private:
    QHBoxLayout *m_layout;
    QList<QToolButton *> m_segs;
};
