#include "mainwindow/winmain_controls.h"

#include "common/localisation.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/segctrl.h"
#include "mainwindow/winmain.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

BevelButton::BevelButton(const QString &symbol, QWidget *parent)
    : ModifierButton(symbol, parent)
{
    setCheckable(true);
    setChecked(false);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
}

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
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
    const double r = std::min(width(), height()) / 2.0 - 1.5;
    QColor col = palette().color(QPalette::WindowText);
    for (int i = 0; i < 8; ++i) {
        col.setAlphaF(0.15 + 0.85 * ((i - m_step + 8) % 8) / 7.0);
        p.save();
        p.translate(c);
        p.rotate(45.0 * i);
        p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r));
        p.restore();
    }
}

// ---- the search block ---------------------------------------------------------------------------

namespace {

// Width of each placeholder type segment, before the record types are known.
constexpr int kPlaceholderSegWidth = 41;

// Captions of the ten boxes, in field order.
QString boxCaption(int k)
{
    using namespace Localisation;
    switch (k) {
    case Recherche::ChEtabliss: return ChBoxRchEtabliss();
    case Recherche::ChCodePost: return ChBoxRchCodePost();
    case Recherche::ChVille: return ChBoxRchVille();
    case Recherche::ChPays: return ChBoxRchPays();
    case Recherche::ChNomPers: return ChBoxRchNomPers();
    case Recherche::ChPrenomPers: return ChBoxRchPrenomPers();
    case Recherche::ChNotes: return ChBoxRchNotes();
    case Recherche::ChRapports: return ChBoxRchRapports();
    case Recherche::ChCodeClient: return ChBoxRchCodeClient();
    default: return ChBoxRchAutres();
    }
}

} // namespace

CheckBoxRech::CheckBoxRech(int index, QWidget *parent)
    : QCheckBox(boxCaption(index), parent), m_index(index)
{
    setObjectName(QStringLiteral("ChBoxRech%1").arg(index));
    setProperty("index", index);
    setFixedWidth(index == Recherche::ChCodeClient ? 120 : 100);
    if (index == Recherche::ChAutres)
        setToolTip(Localisation::ChBoxRchAutres_HT());
}

SearchBlockWidgets CreateSearchBlock(QWidget *parent)
{
    SearchBlockWidgets b;

    b.TextFieldCherch = new QLineEdit(parent);
    b.TextFieldCherch->setObjectName(QStringLiteral("TextFieldCherch"));
    b.TextFieldCherch->setAccessibleName(QStringLiteral("Texte à rechercher"));
    b.TextFieldCherch->setMinimumWidth(60);

    b.BevButtInitFiltr = new ModifierButton(QStringLiteral("X"), parent);
    b.BevButtInitFiltr->setObjectName(QStringLiteral("BevButtInitFiltr"));
    b.BevButtInitFiltr->setAccessibleName(QStringLiteral("Effacer la recherche"));
    b.BevButtInitFiltr->setToolTip(Localisation::Btn_InitCherch_HT());
    QFont small = b.BevButtInitFiltr->font();
    small.setPointSize(9);
    b.BevButtInitFiltr->setFont(small);
    b.BevButtInitFiltr->setFocusPolicy(Qt::NoFocus); // bevel buttons never take the focus

    b.PushButtFiltr = new QPushButton(Localisation::Btn_Filtrer(), parent);
    b.PushButtFiltr->setObjectName(QStringLiteral("PushButtFiltr"));
    b.PushButtFiltr->setAutoDefault(false);
    b.PushButtFiltr->setDefault(false);
    b.PushButtFiltr->setMinimumWidth(80);

    b.PopMenuChRang = new QComboBox(parent);
    b.PopMenuChRang->setObjectName(QStringLiteral("PopMenuChRang"));
    b.PopMenuChRang->setAccessibleName(QStringLiteral("Filtre de rang"));
    b.PopMenuChRang->addItems(Recherche::RangRowTexts());
    b.PopMenuChRang->setCurrentIndex(Recherche::RangRowNone);
    b.PopMenuChRang->setMinimumWidth(60);

    // The segments share out the control's width once the record types are known
    // (SearchControls::FaireSegCtrlChType).
    b.SegCtrlChType = new SegCtrl(parent);
    b.SegCtrlChType->setObjectName(QStringLiteral("SegCtrlChType"));
    b.SegCtrlChType->setAccessibleName(QStringLiteral("Types de fiche"));
    for (const char *t : {"Aaa", "Bbb", "Ccc", "Ddd", "Eee"})
        b.SegCtrlChType->appendSegment(QString::fromLatin1(t), kPlaceholderSegWidth);

    b.PopMenuMarques = new QComboBox(parent);
    b.PopMenuMarques->setObjectName(QStringLiteral("PopMenuMarques"));
    b.PopMenuMarques->setAccessibleName(QStringLiteral("Filtre de marque"));
    b.PopMenuMarques->addItem(Localisation::Txt_TtesMarques());
    b.PopMenuMarques->setFixedWidth(152);

    for (int k = 0; k < Recherche::NbChamps; ++k)
        b.ChBoxRech[k] = new CheckBoxRech(k, parent);

    QList<QWidget *> made = {b.TextFieldCherch, b.BevButtInitFiltr, b.PushButtFiltr, b.PopMenuChRang,
                             b.SegCtrlChType, b.PopMenuMarques};
    for (CheckBoxRech *box : b.ChBoxRech)
        made.append(box);
    for (const WinMainLayout::Placement &p : WinMainLayout::Placements())
        for (QWidget *w : std::as_const(made))
            if (w->objectName() == QLatin1String(p.name))
                w->setGeometry(p.design);
    return b;
}
