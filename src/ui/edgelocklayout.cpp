#include "edgelocklayout.h"

#include <QWidget>

#include <algorithm>

namespace Ui {

EdgeLockLayout::EdgeLockLayout(QSize designSize, QSize minimum, QWidget *parent)
    : QLayout(parent),
      m_designSize(designSize),
      m_minimum(minimum),
      m_content(QPoint(0, 0), designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The content never becomes smaller than its minimum, whether it is a window or lies in one.
    setSizeConstraint(QLayout::SetMinimumSize);
}

EdgeLockLayout::~EdgeLockLayout()
{
    for (const Item &it : std::as_const(m_items))
        delete it.item;
}

QRect EdgeLockLayout::Place(const QRect &design, QSize designSize, EdgeLocks locks, QSize now)
{
    const int dx = now.width() - designSize.width();
    const int dy = now.height() - designSize.height();
    QRect r = design;
    if (locks.left && locks.right)
        r.setWidth(std::max(design.width() + dx, 0));
    else if (locks.right)
        r.moveLeft(design.left() + dx);
    if (locks.top && locks.bottom)
        r.setHeight(std::max(design.height() + dy, 0));
    else if (locks.bottom)
        r.moveTop(design.top() + dy);
    return r;
}

void EdgeLockLayout::addWidget(QWidget *w, const QRect &design, EdgeLocks locks)
{
    if (!w)
        return;
    if (const int i = indexOf(w); i >= 0)
        delete takeAt(i);
    // Only a layout that lies on a widget takes the control there; one without a parent places
    // a control of the widget it serves.
    if (parentWidget())
        addChildWidget(w);
    Item it;
    it.item = new QWidgetItem(w);
    it.design = design;
    it.designedOn = m_designSize;
    it.locks = locks;
    m_items.append(it);
    place(m_items.last());
    invalidate();
}

void EdgeLockLayout::addItem(QLayoutItem *item)
{
    if (!item)
        return;
    Item it;
    it.item = item;
    it.designedOn = m_content.size();
    const QRect at = item->widget() ? item->widget()->geometry() : item->geometry();
    it.design = at.translated(-m_content.topLeft());
    m_items.append(it);
    invalidate();
}

void EdgeLockLayout::setLocks(QWidget *w, EdgeLocks locks)
{
    const int i = indexOf(w);
    if (i < 0)
        return;
    Item &it = m_items[i];
    it.design = w->geometry().translated(-m_content.topLeft());
    it.designedOn = m_content.size();
    it.locks = locks;
    it.placed = w->geometry();
    it.hasPlaced = true;
}

EdgeLocks EdgeLockLayout::locks(const QWidget *w) const
{
    const int i = indexOf(w);
    return i >= 0 ? m_items.at(i).locks : EdgeLocks();
}

int EdgeLockLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *EdgeLockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem *EdgeLockLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index).item;
    invalidate();
    return item;
}

int EdgeLockLayout::indexOf(const QWidget *w) const
{
    if (!w)
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).item->widget() == w)
            return i;
    return -1;
}

QSize EdgeLockLayout::sizeHint() const
{
    return m_designSize.expandedTo(m_minimum);
}

QSize EdgeLockLayout::minimumSize() const
{
    return m_minimum;
}

Qt::Orientations EdgeLockLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

void EdgeLockLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect before = m_content;
    for (Item &it : m_items) {
        // A control that code moved since the last placement keeps its new place, at the
        // content's size of that placement.
        if (const QWidget *w = it.item->widget(); w && it.hasPlaced && w->geometry() != it.placed) {
            it.design = w->geometry().translated(-before.topLeft());
            it.designedOn = before.size();
        }
    }
    m_content = rect;
    for (Item &it : m_items)
        place(it);
}

void EdgeLockLayout::place(Item &it)
{
    const QRect r =
        Place(it.design, it.designedOn, it.locks, m_content.size()).translated(m_content.topLeft());
    // Controls are placed whether shown or not (a hidden one appears where it belongs), and at
    // exactly their rectangle: the style's layout margins, meant for flowing layouts, do not
    // apply to designed places.
    if (QWidget *w = it.item->widget()) {
        w->setGeometry(r);
        it.placed = w->geometry();
        it.hasPlaced = true;
    } else {
        it.item->setGeometry(r);
    }
}

} // namespace Ui
