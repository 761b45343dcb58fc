#pragma once
// The layout every window uses: each control lies at the place it was designed at, on a content
// of the designed size, and follows a resize of the content by its edge locks. A control locked
// to an edge keeps its distance to the same edge of the content; locked to two opposite edges it
// stretches; locked to the right (or bottom) edge only it moves with that edge and keeps its
// size; locked to the left (or top) edge only, or to neither edge of a direction, it keeps its
// designed position in that direction.
//
// A control that code moves or resizes keeps its new place: at the next placement its distances
// to the edges are taken from there (splitters and nudges move controls by code). setLocks()
// changes the locks of a control, its distances being taken from where it lies now.
//
// The layout's minimum size is the content's smallest size, its size hint the designed size.
// It may also serve a control that lies on a widget whose own layout is another (the overlay on
// a main window): then it is given no parent, and whoever owns it calls setGeometry() with the
// widget's rectangle when the widget is resized.

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

namespace Ui {

struct EdgeLocks
{
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;

    friend bool operator==(const EdgeLocks &, const EdgeLocks &) = default;
};

class EdgeLockLayout : public QLayout
{
    Q_OBJECT
public:
    // designSize: the content's size the places are designed on; minimum: the content's smallest
    // size. With a parent, the layout becomes that widget's layout.
    EdgeLockLayout(QSize designSize, QSize minimum, QWidget *parent = nullptr);
    ~EdgeLockLayout() override;

    // The place of a control designed at `design` on a content of `designSize`, once the
    // content has the size `now`.
    static QRect Place(const QRect &design, QSize designSize, EdgeLocks locks, QSize now);

    // Adds w at its designed place and with its locks, and puts it there at once for the
    // content's present size. A widget added twice keeps only its last place and locks.
    void addWidget(QWidget *w, const QRect &design, EdgeLocks locks);
    // Changes the locks of a control of the layout; its distances to the edges are taken from
    // its present place on the content's present size.
    void setLocks(QWidget *w, EdgeLocks locks);
    // The locks of a control of the layout (the default locks for any other widget).
    EdgeLocks locks(const QWidget *w) const;
    bool contains(const QWidget *w) const { return indexOf(w) >= 0; }

    QSize designSize() const { return m_designSize; }

    // QLayout. A widget added without a place (QLayout::addWidget) keeps the one it has, locked
    // to the left and top edges.
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int indexOf(const QWidget *w) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Item
    {
        QLayoutItem *item = nullptr;
        QRect design; // where it lies on a content of the size designedOn
        QSize designedOn;
        EdgeLocks locks;
        QRect placed; // where this layout last put it, once it has
        bool hasPlaced = false;
    };

    void place(Item &it);

    QList<Item> m_items;
    QSize m_designSize;
    QSize m_minimum;
    // The content as the layout last placed its controls: the designed size at 0, 0 before.
    QRect m_content;
};

} // namespace Ui
