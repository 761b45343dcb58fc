#include "segctrl.h"

#include "ui/keyboard.h"
#include "ui/modalblock.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// A segment whose click, while a box of the program is up over its window, beeps and leaves it as
// it was.
class Segment final : public QToolButton
{
public:
    explicit Segment(QWidget *parent)
        : QToolButton(parent)
    {}

protected:
    void nextCheckState() override
    {
        if (!Ui::RefusedByBox(this))
            QToolButton::nextCheckState();
    }
};

} // namespace

SegCtrl::SegCtrl(QWidget *parent)
    : QWidget(parent),
      m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(Spacing);
    m_layout->addStretch(1);
}

void SegCtrl::appendSegment(const QString &title, int width)
{
    auto *b = new Segment(this);
    b->setCheckable(true);
    b->setText(title);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (width >= 0)
        b->setFixedWidth(width);
    const int index = int(m_segs.size());
    b->setObjectName(QStringLiteral("Segment%1").arg(index));
    // Each segment is reached by Tab after the one before it, wherever the window put the first.
    Ui::KeyboardButton(b);
    if (index > 0)
        setTabOrder(m_segs.last(), b);
    connect(b, &QToolButton::clicked, this, [this, b, index](bool checked) {
        if (!Ui::BlockedByBox(b))
            Q_EMIT selectionChanged(index, checked);
    });
    // Before the trailing stretch, so segments stay packed on the left.
    m_layout->insertWidget(index, b);
    m_segs.append(b);
}

void SegCtrl::removeLastSegment()
{
    if (m_segs.isEmpty())
        return;
    QToolButton *b = m_segs.takeLast();
    m_layout->removeWidget(b);
    delete b;
}

QToolButton *SegCtrl::segment(int i) const
{
    return i >= 0 && i < m_segs.size() ? m_segs.at(i) : nullptr;
}

QString SegCtrl::segmentTitle(int i) const
{
    const QToolButton *b = segment(i);
    return b ? b->text() : QString();
}

void SegCtrl::setSegmentTitle(int i, const QString &title)
{
    if (QToolButton *b = segment(i))
        b->setText(title);
}

bool SegCtrl::isSegmentSelected(int i) const
{
    const QToolButton *b = segment(i);
    return b && b->isChecked();
}

void SegCtrl::setSegmentSelected(int i, bool selected)
{
    if (QToolButton *b = segment(i))
        b->setChecked(selected);
}

int SegCtrl::segmentWidth(int i) const
{
    const QToolButton *b = segment(i);
    return b ? b->maximumWidth() : 0;
}

void SegCtrl::setSegmentWidth(int i, int width)
{
    if (QToolButton *b = segment(i))
        b->setFixedWidth(std::max(width, 0));
}
