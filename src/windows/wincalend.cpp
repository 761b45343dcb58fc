/*
 * A modal date-and-time picker. GetDate builds the window, places it on the primary screen and
 * runs it, returning the chosen date, or nothing after a cancel. The calendar and time rules live
 * in m_etat; each handler calls m_etat, then RedessCalend and RedessHrMnSc copy its state into the
 * month and year selectors, the day buttons and the three time fields. m_dessCalEnCours marks the
 * picker's own redraws, so the selector changes they cause are not taken as choices. Day buttons
 * and time fields pass their keys and focus events through eventFilter. Every way out passes
 * through FermeFentr.
 */
#include "windows/wincalend.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "ui/dialogs.h"
#include "ui/edgelocklayout.h"
#include "ui/flecheshautbas.h"
#include "ui/keyboard.h"
#include "ui/modifierbutton.h"
#include "ui/overlay.h"
#include "ui/polices.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The plain style of a day button, and the style of the selected day.
constexpr int kTailleJour = 10;
// Passed to TaillePolice and CouleurTexte. The chosen day differs from the others in size, weight
// and colour.
constexpr QRgb kCouleurJour = 0x5A5A5A;
constexpr int kTailleJourChoisi = 14;
constexpr QRgb kCouleurJourChoisi = 0x000000;

// Colours of the day initials: the first five columns take the week colour, the last two the
// weekend colour.
constexpr QRgb kCouleurSemaine = 0x4750FF;
constexpr QRgb kCouleurWeekEnd = 0xFF0002;

// The colour goes into the ButtonText, WindowText and Text roles, so the same call serves buttons
// and labels alike.
void CouleurTexte(QWidget *w, QRgb rgb)
{
    QPalette p = w->palette();
    p.setColor(QPalette::ButtonText, QColor(rgb));
    p.setColor(QPalette::WindowText, QColor(rgb));
    p.setColor(QPalette::Text, QColor(rgb));
    w->setPalette(p);
}

QStringList NomsMois()
{
    // Localisation gives every month name in one string, separated by carriage returns. PopupMonth
    // takes them in order, so row r is month r + 1.
    return Localisation::ListeMois().split(QLatin1Char('\r'));
}

} // namespace

// ---- the window ----------------------------------------------------------------------------

std::function<std::optional<DateHeure>(const DateHeure &)> WinCalend::Remplacant;

std::optional<DateHeure> WinCalend::GetDate(const DateHeure &propose, bool fermerAuClic,
                                            QPoint position, QWidget *parent)
{
    // When Remplacant is set, it answers instead and no window is built.
    if (Remplacant)
        return Remplacant(propose);

    // Once the picker has closed, the keyboard goes back to its owner.
    Ui::KeyboardBack retour(parent);
    WinCalend w(propose, fermerAuClic, parent);
    // The whole window on the main screen, as near the asked place as it fits.
    if (const QScreen *ecran = QGuiApplication::primaryScreen()) {
        const QRect g = ecran->geometry();
        // Clamped so the whole window fits on the screen; right() and bottom() are inclusive,
        // hence the + 1. For example, on a screen spanning x 0 to 1919 with a window 210 wide, x
        // 1800 becomes 1710 and x -50 becomes 0.
        const int x = std::min(std::max(g.left(), position.x()), g.right() + 1 - w.width());
        const int y = std::min(std::max(g.top(), position.y()), g.bottom() + 1 - w.height());
        w.move(x, y);
    }
    // Commands are refused while the picker is up; every way out gives them back.
    Ui::DialogScope scope;
    w.exec();
    // Set by the closing handlers, and left empty by a cancel; the exec result is not used.
    return w.m_dateRet;
}

WinCalend::WinCalend(const DateHeure &propose, bool fermerAuClic, QWidget *parent)
    : Fenetre(parent),
      m_etat(propose, fermerAuClic)
{
    setObjectName(QStringLiteral("WinCalend"));
    setWindowTitle(Localisation::Txt_ChoisirDate());
    // Movable and modal, without a close box, not resizable.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Wide enough for the desktop to show the whole title, the content centred.
    const int largeur = std::max(kLargeur, Ui::WidthForTitle(*this, windowTitle()));
    // Any extra width is split as margins. For example, an extra 7 pixels gives 3 on the left and
    // 4 on the right.
    const int marge = largeur - kLargeur;
    setContentsMargins(marge / 2, 0, marge - marge / 2, 0);
    setFixedSize(largeur, kHauteur);
    CreateControls();
    Event_Open();
}

WinCalend::~WinCalend()
{
    // The fields lose the focus while the window is torn down: not a user's leave any more.
    for (QLineEdit *t : TextFieldHrMnSc)
        if (t)
            t->removeEventFilter(this);
}

void WinCalend::CreateControls()
{
    m_disposition =
        new Ui::EdgeLockLayout(QSize(kLargeur, kHauteur), QSize(kLargeur, kHauteur), this);
    const Ui::EdgeLocks gaucheHaut{true, true, false, false};
    const Ui::EdgeLocks droiteBas{false, false, true, true};
    const Ui::EdgeLocks gaucheBas{true, false, false, true};

    PopupMonth = new QComboBox(this);
    PopupMonth->setObjectName(QStringLiteral("PopupMonth"));
    PopupMonth->setAccessibleName(Localisation::AccCal_PopupMonth());
    PopupMonth->addItems(NomsMois());
    Ui::TaillePolice(PopupMonth, 10);
    m_disposition->addWidget(PopupMonth, QRect(14, 13, 90, 16), gaucheHaut);

    PopupYear = new QComboBox(this);
    PopupYear->setObjectName(QStringLiteral("PopupYear"));
    PopupYear->setAccessibleName(Localisation::AccCal_PopupYear());
    Ui::TaillePolice(PopupYear, 10);
    m_disposition->addWidget(PopupYear, QRect(112, 13, 79, 16), gaucheHaut);

    // Seven buttons per row, 27 pixels apart across and 23 down. For example, button 9 sits at x
    // 13 + 27 × 2 = 67 and y 61 + 23 = 84.
    for (int i = 0; i < Calend::kNbBoutonsJour; ++i) {
        auto *b = new ModifierButton(QStringLiteral("1"), this);
        b->setObjectName(QStringLiteral("BevButDateJ%1").arg(i));
        b->setProperty("index", i);
        Ui::TaillePolice(b, kTailleJour);
        CouleurTexte(b, kCouleurJour);
        m_disposition->addWidget(b, QRect(13 + 27 * (i % 7), 61 + 23 * (i / 7), 24, 22),
                                 gaucheHaut);
        // The button's index is captured, and the modifiers are passed on so that Shift can change
        // what a click does.
        connect(b, &ModifierButton::Action, this,
                [this, i](Qt::KeyboardModifiers mods) { BevButDateJ_Action(i, mods); });
        // The filter gives day buttons the arrow, page and Return keys, and lets them show the
        // focus frame.
        b->installEventFilter(this);
        BevButDateJ[i] = b;
    }

    auto bouton = [this](const char *nom, const QString &texte, const QString &accessible,
                         const QRect &r, Ui::EdgeLocks locks) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(QLatin1String(nom));
        b->setAccessibleName(accessible);
        // Return in a field presses "✓"; on a button that has the focus, that button.
        b->setAutoDefault(false);
        Ui::TaillePolice(b, 10);
        m_disposition->addWidget(b, r, locks);
        return b;
    };

    PushBtbMoisSuiv =
        bouton("PushBtbMoisSuiv", QStringLiteral(">"), Localisation::AccCal_PushBtbMoisSuiv(),
               QRect(127, 205, 26, 16), gaucheHaut);
    PushBtnMoisPrec =
        bouton("PushBtnMoisPrec", QStringLiteral("<"), Localisation::AccCal_PushBtnMoisPrec(),
               QRect(59, 205, 26, 16), gaucheHaut);
    PushBtnDateDef =
        bouton("PushBtnDateDef", QStringLiteral("♢"), Localisation::AccCal_PushBtnDateDef(),
               QRect(93, 205, 26, 16), gaucheHaut);

    // Placeholder initials; Event_Open replaces them with the localised letters.
    const QStringList initiales = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                                   QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"),
                                   QStringLiteral("S")};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(initiales.at(i), this);
        l->setObjectName(QStringLiteral("StaticTextJ%1").arg(i));
        l->setProperty("index", i);
        l->setAlignment(Qt::AlignCenter);
        Ui::TaillePolice(l, 10, true);
        CouleurTexte(l, i < 5 ? kCouleurSemaine : kCouleurWeekEnd);
        m_disposition->addWidget(l, QRect(13 + 27 * i, 41, 24, 16), gaucheHaut);
        StaticTextJ[i] = l;
    }

    PushBtnAnnul = bouton("PushBtnAnnul", QStringLiteral("X"), Localisation::AccCal_PushBtnAnnul(),
                          QRect(138, 235, 26, 16), droiteBas);
    PushBtnDateCour =
        bouton("PushBtnDateCour", QStringLiteral("☼"), Localisation::AccCal_PushBtnDateCour(),
               QRect(14, 205, 26, 16), gaucheHaut);

    // They never take the keyboard focus, so the time field last used stays the one they step.
    UpDwnArrHrMnSc =
        new Ui::FlechesHautBas(QStringLiteral("UpDwnArrHrMnSc"), Localisation::AccCal_Augmenter(),
                               Localisation::AccCal_Diminuer(), this);
    UpDwnArrHrMnSc->setAccessibleName(Localisation::AccCal_UpDwnArrHrMnSc());
    m_disposition->addWidget(UpDwnArrHrMnSc, QRect(84, 234, 13, 23), gaucheBas);

    const QString nomsChamps[3] = {Localisation::AccCal_Heure(), Localisation::AccCal_Minute(),
                                   Localisation::AccCal_Seconde()};
    // Hour, minute and second fields in that order, at x 13, 36 and 59.
    for (int i = 0; i < 3; ++i) {
        auto *t = new QLineEdit(QStringLiteral("00"), this);
        t->setObjectName(QStringLiteral("TextFieldHrMnSc%1").arg(i));
        t->setProperty("index", i);
        t->setAccessibleName(nomsChamps[i]);
        // Digits only, at most three.
        t->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), t));
        t->setAlignment(Qt::AlignRight);
        t->setTextMargins(0, 0, 0, 0);
        Ui::TaillePolice(t, 10);
        m_disposition->addWidget(t, QRect(13 + 23 * i, 236, 21, 18), gaucheBas);
        t->installEventFilter(this);
        connect(t, &QLineEdit::textEdited, this,
                [this, i](const QString &text) { TextFieldHrMnSc_TextEdited(i, text); });
        TextFieldHrMnSc[i] = t;
    }

    TimerHrMnSc.setObjectName(QStringLiteral("TimerHrMnSc"));
    // Each edit or arrow step restarts it for a full 800 ms. On timeout, m_etat is told that
    // typing paused.
    TimerHrMnSc.setInterval(800);
    TimerHrMnSc.setSingleShot(true);

    PushBtnValid = bouton("PushBtnValid", QStringLiteral("✓"), Localisation::AccCal_PushBtnValid(),
                          QRect(172, 235, 26, 16), droiteBas);
    // The default button, so Return in a time field presses ✓.
    PushBtnValid->setDefault(true);

    Ui::InstallLabBlockUI(this);

    // Keyboard focus in reading order, row by row: the selectors, the days (of which Tab reaches
    // the framed one only), the buttons under them, the time and the last two buttons.
    Ui::KeyboardButtons(this);
    QList<QWidget *> ordre = {PopupMonth, PopupYear};
    for (ModifierButton *b : BevButDateJ)
        ordre.append(b);
    ordre << PushBtnDateCour << PushBtnMoisPrec << PushBtnDateDef << PushBtbMoisSuiv
          << TextFieldHrMnSc[0] << TextFieldHrMnSc[1] << TextFieldHrMnSc[2] << UpDwnArrHrMnSc->Haut
          << UpDwnArrHrMnSc->Bas << PushBtnAnnul << PushBtnValid;
    Ui::ChainTabOrder(ordre);

    // Connected only after the selectors are filled, so the index change caused by addItems does
    // not reach PopupMonth_Change while the window is still being built.
    connect(PopupMonth, &QComboBox::currentIndexChanged, this, &WinCalend::PopupMonth_Change);
    connect(PopupYear, &QComboBox::currentIndexChanged, this, &WinCalend::PopupYear_Change);
    connect(PushBtbMoisSuiv, &QPushButton::clicked, this, &WinCalend::PushBtbMoisSuiv_Action);
    connect(PushBtnMoisPrec, &QPushButton::clicked, this, &WinCalend::PushBtnMoisPrec_Action);
    connect(PushBtnDateDef, &QPushButton::clicked, this, &WinCalend::PushBtnDateDef_Action);
    connect(PushBtnAnnul, &QPushButton::clicked, this, &WinCalend::PushBtnAnnul_Action);
    connect(PushBtnDateCour, &QPushButton::clicked, this, &WinCalend::PushBtnDateCour_Action);
    connect(UpDwnArrHrMnSc, &Ui::FlechesHautBas::Up, this, &WinCalend::UpDwnArrHrMnSc_Up);
    connect(UpDwnArrHrMnSc, &Ui::FlechesHautBas::Down, this, &WinCalend::UpDwnArrHrMnSc_Down);
    connect(&TimerHrMnSc, &QTimer::timeout, this, &WinCalend::TimerHrMnSc_Action);
    connect(PushBtnValid, &QPushButton::clicked, this, &WinCalend::PushBtnValid_Action);
}

void WinCalend::Event_Open()
{
    Fncts::DecPosCtrl(this);
    // reject acts only while this is set; FermeFentr clears it.
    m_drapMovableModal = true;
    // The initials come tab-separated; value(i) gives an empty text when there are fewer than
    // seven parts.
    const QStringList jours = Localisation::PremCarJours().split(QLatin1Char('\t'));
    for (int i = 0; i < 7; ++i) {
        StaticTextJ[i]->setText(jours.value(i));
        static const char *const kNoms[7] = {"lundi",    "mardi",  "mercredi", "jeudi",
                                             "vendredi", "samedi", "dimanche"};
        StaticTextJ[i]->setAccessibleName(QLatin1String(kNoms[i]));
    }
    // The frame is set first, so RedessCalend clamps it and gives the Tab stop to the right day.
    CadrerSelection();
    RedessCalend();
    RedessHrMnSc();
    // The hour field has the keyboard, its text selected: a digit typed at once replaces the
    // hour. The days are one stop of Tab, framed on the day proposed.
    TextFieldHrMnSc[0]->setFocus();
    SelectionnerChamp(0);
}

void WinCalend::CadrerSelection()
{
    // The frame moves to the selected day only when m_etat reports a selected button in the grid;
    // otherwise it keeps its day.
    if (m_etat.boutonSelectionne() >= 0)
        m_jourCadre = m_etat.dateRet().date.day();
}

ModifierButton *WinCalend::JourCadre() const
{
    // Null when the framed day has no button in the current grid.
    const int b = m_etat.grille().bouton(m_jourCadre);
    return b >= 0 ? BevButDateJ[b] : nullptr;
}

bool WinCalend::ToucheJour(const QKeyEvent *e)
{
    // The keypad flag is removed, so keypad arrows and keypad Enter count as plain keys.
    const Qt::KeyboardModifiers touches = e->modifiers() & ~Qt::KeypadModifier;
    int pas = 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The framed day, whatever keys are held with it; held down, it closes once.
        if (!e->isAutoRepeat()) {
            m_dateRet = m_etat.accepterJour(m_jourCadre);
            FermeFentr();
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // With modifiers held, the key is left to the button.
        if (touches != Qt::NoModifier)
            return false;
        if (!(e->key() == Qt::Key_PageUp ? m_etat.moisPrecedent() : m_etat.moisSuivant()))
            Fncts::Beep();
        else
            RedessCalend();
        return true;
    case Qt::Key_Left:
        pas = -1;
        break;
    case Qt::Key_Right:
        pas = 1;
        break;
    case Qt::Key_Up:
        pas = -7;
        break;
    case Qt::Key_Down:
        pas = 7;
        break;
    default:
        return false;
    }
    // An arrow with a modifier is also left to the button.
    if (touches != Qt::NoModifier)
        return false;
    // When m_etat refuses the move, the picker beeps and nothing is redrawn.
    if (!m_etat.deplacerJour(m_jourCadre, pas))
        Fncts::Beep();
    else
        RedessCalend();
    return true;
}

void WinCalend::MontrerCadre(QWidget *jour)
{
    // Qt frames the control that has the keyboard only once Tab has moved it within the window:
    // the day the arrows move is framed whichever way the days got the keyboard (the program's
    // own focus, a screen reader's).
    if (!testAttribute(Qt::WA_KeyboardFocusChange)) {
        // The attribute is set once. update repaints the day so that its frame shows at once.
        setAttribute(Qt::WA_KeyboardFocusChange);
        jour->update();
    }
}

void WinCalend::RedessCalend()
{
    // Set for the whole redraw; the selector handlers return while it is on.
    m_dessCalEnCours = true;
    // Whether the grid has the keyboard: it keeps it on the day framed after the redraw.
    const QWidget *focus = focusWidget();
    const bool grilleAuClavier =
        std::find(BevButDateJ.begin(), BevButDateJ.end(), focus) != BevButDateJ.end();
    const Calend::Mois m = m_etat.affiche();
    const Calend::PlageAnnees &annees = m_etat.annees();
    // The year list is rebuilt only when the range has changed. The blocker keeps clear and
    // addItems from reaching PopupYear_Change.
    if (annees.first != m_anneesAffichees.first || annees.last != m_anneesAffichees.last) {
        // The year list spans 1904 to 2039 and grows to hold any year shown.
        const QSignalBlocker bloque(PopupYear);
        PopupYear->clear();
        QStringList rangs;
        rangs.reserve(annees.count());
        for (int a = annees.first; a <= annees.last; ++a)
            rangs.append(QString::number(a));
        PopupYear->addItems(rangs);
        m_anneesAffichees = annees;
    }
    // These calls can emit currentIndexChanged, but m_dessCalEnCours makes the handlers ignore it.
    PopupMonth->setCurrentIndex(m.mois - 1);
    PopupYear->setCurrentIndex(annees.row(m.annee));

    const Calend::Grille g = m_etat.grille();
    const int choisi = m_etat.boutonSelectionne();
    const QString nomMois = NomsMois().value(m.mois - 1).toLower();
    for (int i = 0; i < Calend::kNbBoutonsJour; ++i) {
        ModifierButton *b = BevButDateJ[i];
        const int jour = g.jour(i);
        // Day 0 marks a cell with no day of this month; such buttons are hidden below.
        if (jour == 0)
            continue;
        b->setText(QString::number(jour));
        // Read as day number, lowercase month name and year, for screen readers.
        b->setAccessibleName(QStringLiteral("%1 %2 %3").arg(jour).arg(nomMois).arg(m.annee));
        const bool estChoisi = i == choisi;
        Ui::TaillePolice(b, estChoisi ? kTailleJourChoisi : kTailleJour, estChoisi);
        CouleurTexte(b, estChoisi ? kCouleurJourChoisi : kCouleurJour);
        b->show();
    }
    // The framed day stays within the month shown; Tab reaches it and no other day. The keyboard
    // moves to it before the days the month lacks are hidden, so that it never passes through
    // another control.
    m_jourCadre = std::clamp(m_jourCadre, 1, std::max(1, g.nbJours));
    ModifierButton *cadre = JourCadre();
    for (ModifierButton *b : BevButDateJ)
        b->setFocusPolicy(b == cadre ? Qt::TabFocus : Qt::NoFocus);
    if (grilleAuClavier && cadre)
        cadre->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < Calend::kNbBoutonsJour; ++i)
        if (g.jour(i) == 0)
            BevButDateJ[i]->hide();
    m_dessCalEnCours = false;
}

void WinCalend::RedessHrMnSc()
{
    const Calend::ChampsHeure &c = m_etat.champs();
    for (int i = 0; i < 3; ++i) {
        // setText is called only when the text differs from the state's.
        if (TextFieldHrMnSc[i]->text() != c.texte(i))
            TextFieldHrMnSc[i]->setText(c.texte(i));
    }
    // Follows the timer's armed state without restarting a running countdown.
    SuivreTimer(false);
    SelectionnerChamp(c.focus());
}

void WinCalend::SuivreTimer(bool relancer)
{
    // Stopped when the state has no pending typing. When relancer is set (a new keystroke or
    // arrow), a full interval starts again; otherwise the timer is only started if idle, so a
    // running countdown is not prolonged.
    if (!m_etat.champs().timerArme())
        TimerHrMnSc.stop();
    else if (relancer || !TimerHrMnSc.isActive())
        TimerHrMnSc.start();
}

void WinCalend::SelectionnerChamp(int field)
{
    QLineEdit *t = TextFieldHrMnSc[field];
    // Selects the first two characters, so the next digit typed replaces them.
    t->setSelection(0, 2);
}

void WinCalend::FermeFentr()
{
    // Cleared first, so that a reject arriving during the close does nothing.
    m_drapMovableModal = false;
    TimerHrMnSc.stop();
    {
        // Emptying the selectors is not a choice of the user.
        m_dessCalEnCours = true;
        FermetureDecidee();
        m_dessCalEnCours = false;
    }
    // Accepted even after a cancel: the caller reads m_dateRet, not the dialog's result.
    done(QDialog::Accepted);
}

void WinCalend::reject()
{
    // Escape acts like the X button only while the window is open.
    if (m_drapMovableModal)
        PushBtnAnnul->click();
}

bool WinCalend::eventFilter(QObject *watched, QEvent *event)
{
    if (std::find(BevButDateJ.begin(), BevButDateJ.end(), watched) != BevButDateJ.end()) {
        // A key that ToucheJour handles is consumed; any other key reaches the button.
        if (event->type() == QEvent::KeyPress && ToucheJour(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::FocusIn)
            MontrerCadre(static_cast<QWidget *>(watched));
    }
    // Focus events of the time fields are only observed, never consumed.
    for (int i = 0; i < 3; ++i) {
        if (watched != TextFieldHrMnSc[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            TextFieldHrMnSc_GotFocus(i);
        else if (event->type() == QEvent::FocusOut)
            TextFieldHrMnSc_LostFocus(i);
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- selectors and buttons ---------------------------------------------------------------

void WinCalend::PopupMonth_Change(int row)
{
    // Row -1 arrives when the combo box is emptied, for example while the window closes.
    if (m_dessCalEnCours || row < 0)
        return;
    // The combo box row is 0-based, and the month is 1-based.
    m_etat.choisirMois(row + 1);
    RedessCalend();
}

void WinCalend::PopupYear_Change(int row)
{
    if (m_dessCalEnCours || row < 0)
        return;
    // The year comes from the range the list was built from, so a row maps back to the year shown.
    m_etat.choisirAnnee(m_anneesAffichees.year(row));
    RedessCalend();
}

void WinCalend::BevButDateJ_Action(int index, Qt::KeyboardModifiers mods)
{
    // Hidden cells hold day 0 and do nothing.
    const int jour = m_etat.grille().jour(index);
    if (jour == 0)
        return;
    // When m_etat says the click closes the picker, the date it now holds is returned.
    if (m_etat.clicJour(jour, mods.testFlag(Qt::ShiftModifier))) {
        m_dateRet = m_etat.dateRet();
        FermeFentr();
        return;
    }
    // Otherwise the click only selects a day; the frame, the grid and the time fields follow it.
    CadrerSelection();
    RedessCalend();
    RedessHrMnSc();
}

void WinCalend::PushBtbMoisSuiv_Action()
{
    if (!m_etat.moisSuivant()) {
        Fncts::Beep();
        return;
    }
    RedessCalend();
}

void WinCalend::PushBtnMoisPrec_Action()
{
    if (!m_etat.moisPrecedent()) {
        Fncts::Beep();
        return;
    }
    RedessCalend();
}

void WinCalend::PushBtnDateDef_Action()
{
    m_etat.dateDef();
    CadrerSelection();
    RedessCalend();
    RedessHrMnSc();
}

void WinCalend::PushBtnDateCour_Action()
{
    // The current time is passed in from here; m_etat does not read the clock.
    m_etat.maintenant(DateHeure::Maintenant());
    CadrerSelection();
    RedessCalend();
    RedessHrMnSc();
}

void WinCalend::PushBtnAnnul_Action()
{
    // An empty result is what GetDate returns for a cancel.
    m_dateRet.reset();
    FermeFentr();
}

void WinCalend::PushBtnValid_Action()
{
    // The returned value comes from m_etat's valider, the date the state settles on when the user
    // confirms.
    m_dateRet = m_etat.valider();
    FermeFentr();
}

// ---- the time fields -----------------------------------------------------------------------

void WinCalend::TextFieldHrMnSc_GotFocus(int index)
{
    // The state is told first, so the arrows and the timer act on this field.
    m_etat.champs().priseFocus(index);
    // After the click that gave the focus has placed the caret.
    QPointer<QLineEdit> t = TextFieldHrMnSc[index];
    // Zero delay: the selection is made after the mouse press has placed the caret. QPointer
    // covers a field destroyed meanwhile, and hasFocus skips a field that has already lost the
    // focus.
    QTimer::singleShot(0, this, [t] {
        if (t && t->hasFocus())
            t->setSelection(0, 2);
    });
}

void WinCalend::TextFieldHrMnSc_TextEdited(int index, const QString &text)
{
    Calend::ChampsHeure &c = m_etat.champs();
    // When the state rejects the text, the picker beeps and the field gets the state's text back.
    if (!c.saisie(index, text)) {
        Fncts::Beep();
        TextFieldHrMnSc[index]->setText(c.texte(index));
    }
    // Every keystroke restarts the full pause.
    SuivreTimer(true);
}

void WinCalend::TextFieldHrMnSc_LostFocus(int)
{
    Calend::ChampsHeure &c = m_etat.champs();
    // The field rewritten is the one m_etat held as focused, read before perteFocus; the handler's
    // parameter is not used.
    const int f = c.focus();
    c.perteFocus();
    if (TextFieldHrMnSc[f]->text() != c.texte(f))
        TextFieldHrMnSc[f]->setText(c.texte(f));
    SuivreTimer(false);
}

void WinCalend::TimerHrMnSc_Action()
{
    Calend::ChampsHeure &c = m_etat.champs();
    const int f = c.focus();
    // The focused field is read before timerExpire, which may change the text the field shows.
    c.timerExpire();
    if (TextFieldHrMnSc[f]->text() != c.texte(f))
        TextFieldHrMnSc[f]->setText(c.texte(f));
    SuivreTimer(false);
    // Reselected so that the next digit replaces the value.
    SelectionnerChamp(f);
}

void WinCalend::UpDwnArrHrMnSc_Up()
{
    Calend::ChampsHeure &c = m_etat.champs();
    // The arrows never take the focus, so they step the field m_etat last held as focused.
    c.fleche(+1);
    const int f = c.focus();
    // Written whether or not the text changed, then reselected for the next step.
    TextFieldHrMnSc[f]->setText(c.texte(f));
    SuivreTimer(true);
    SelectionnerChamp(f);
}

void WinCalend::UpDwnArrHrMnSc_Down()
{
    Calend::ChampsHeure &c = m_etat.champs();
    // The same as the up arrow, one step down.
    c.fleche(-1);
    const int f = c.focus();
    TextFieldHrMnSc[f]->setText(c.texte(f));
    SuivreTimer(true);
    SelectionnerChamp(f);
}
