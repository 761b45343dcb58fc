#include "ui/ownturnrepaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace OwnTurnRepaint {

namespace {

const QEvent::Type kReprise = QEvent::Type(QEvent::registerEventType());

// Lives as a child of the held widget until its event comes: a widget deleted meanwhile takes
// it, and the event, with it.
class Reprise : public QObject
{
public:
    explicit Reprise(QWidget *w)
        : QObject(w)
    {}

    bool event(QEvent *e) override
    {
        if (e->type() != kReprise)
            return QObject::event(e);
        // Asks for the whole widget's repaint (QWidget::setUpdatesEnabled does).
        static_cast<QWidget *>(parent())->setUpdatesEnabled(true);
        deleteLater();
        return true;
    }
};

} // namespace

void Hold(QWidget *w)
{
    if (!w || !w->isVisible() || !w->updatesEnabled())
        return;
    w->setUpdatesEnabled(false);
    // Below the low priority of Qt's paint requests: behind the window's, whether it waits
    // already or comes with the changes that follow, the rest of the window is painted first.
    QCoreApplication::postEvent(new Reprise(w), new QEvent(kReprise), Qt::LowEventPriority - 1);
}

} // namespace OwnTurnRepaint
