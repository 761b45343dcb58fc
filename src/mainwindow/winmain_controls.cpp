/*
 * Builds the bevel button, which is checkable only for the state genre, and the progress wheel,
 * whose timer runs only while it is shown and advances one of eight spokes every 100 ms.
 */
#include "mainwindow/winmain_controls.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

BevelButton::BevelButton(const QString &symbol, Genre genre, QWidget *parent)
    : ModifierButton(symbol, parent)
{
    setCheckable(genre == Genre::Etat);
    setChecked(false);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The step cycles 0 to 7, so it marks which spoke is currently faintest.
        m_step = (m_step + 1) % 8;
        update();
    });
}

void ProgressWheel::showEvent(QShowEvent *)
{
    m_timer.start();
}

void ProgressWheel::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // The 1.5 margin keeps the 2-pixel round-capped spoke ends inside the widget.
    const double r = std::min(width(), height()) / 2.0 - 1.5;
    QColor col = palette().color(QPalette::WindowText);
    for (int i = 0; i < 8; ++i) {
        // The +8 keeps the modulo non-negative. With m_step 3, spoke 3 gets alpha 0.15 and spoke 2
        // gets 1.0.
        col.setAlphaF(0.15 + 0.85 * ((i - m_step + 8) % 8) / 7.0);
        p.save();
        p.translate(c);
        p.rotate(45.0 * i);
        p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r));
        p.restore();
    }
}
