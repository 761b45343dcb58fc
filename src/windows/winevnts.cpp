#include "windows/winevnts.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/avissession.h"
#include "session/donneessession.h"
#include "system/disposal.h"
#include "system/heaps.h"
#include "ui/accessibilite.h"
#include "ui/edgelocklayout.h"
#include "ui/helptags.h"
#include "ui/keyboard.h"
#include "ui/menuvariantes.h"
#include "ui/modalblock.h"
#include "ui/modifierbutton.h"
#include "ui/overlay.h"
#include "ui/rowstripes.h"
#include "ui/scrollbarbands.h"
#include "ui/uihelpers.h"
#include "windows/evntdelegate.h"
#include "windows/wincalend.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace EventsWindow {

namespace {

using Locks = Ui::EdgeLocks;
constexpr Locks kTout{true, true, true, true};
constexpr Locks kDroiteBas{false, false, true, true};
constexpr Locks kGaucheBas{true, false, false, true};
constexpr Locks kHautDroite{false, true, true, false};

// Where each control lies on the designed 600 x 400 window, and the edges it follows.
const Ui::ControlPlace kPlacements[] = {
    {"ListboxEvnt", {20, 14, 560, 341}, kTout},
    {"BevButtAddEvnt", {560, 361, 20, 19}, kDroiteBas},
    {"BevButtDelEvnt", {534, 361, 20, 19}, kDroiteBas},
    {"BevButtEvFichCP", {508, 361, 20, 19}, kDroiteBas},
    {"CanvFocus", {580, 0, 20, 20}, kHautDroite},
    {"BevButtAujDhui", {20, 361, 20, 19}, kGaucheBas},
    {"PushButtTrier", {52, 360, 80, 20}, kGaucheBas},
    {"BevButtEvAfWM", {482, 361, 20, 19}, kDroiteBas},
};

// Names read out for the controls whose caption is a symbol or that show no text.
const Ui::ControlName kNomsAccessibles[] = {
    {"ListboxEvnt", &Localisation::AccEvnt_ListboxEvnt},
    {"BevButtAddEvnt", &Localisation::AccEvnt_BevButtAddEvnt},
    {"BevButtDelEvnt", &Localisation::AccEvnt_BevButtDelEvnt},
    {"BevButtEvFichCP", &Localisation::AccEvnt_BevButtEvFichCP},
    {"BevButtAujDhui", &Localisation::AccEvnt_BevButtAujDhui},
    {"BevButtEvAfWM", &Localisation::AccEvnt_BevButtEvAfWM},
};

} // namespace

bool CoordEvntsValide(const WinCoord &c, QSize ecran)
{
    const qint64 left = c[0], top = c[1], width = c[2], height = c[3];
    return left >= 0 && top >= 0 && width >= kLargeurMin && height >= kHauteurMin
           && left + width <= ecran.width() && top + height <= ecran.height();
}

QString QuestionSuppEvnt()
{
    using namespace Localisation;
    return Txt_SurEffEvnt() + u'\n' + Fncts::FracTexte(Txt_ShiftAnnul(), 1) + Btn_NePasSupp()
           + Fncts::FracTexte(Txt_ShiftAnnul(), 2);
}

QString ExplicationSuppEvnt(const Store::LignEvnt &l)
{
    return l.DateTxt + u' ' + l.Texte;
}

} // namespace EventsWindow

using namespace EventsWindow;

namespace {

qsizetype NbEvnts(const BaseDonnees &bd)
{
    return std::min(
        {bd.TbEvntChM.size(), bd.TbEvntDate.size(), bd.TbEvntTxt.size(), bd.TbEvntNoF.size()});
}

} // namespace

WinEvnts &WinEvnts::Instance(const LiensSession &liens)
{
    if (!Existing()) {
        auto *w = new WinEvnts(liens);
        w->Event_Open();
    }
    return *Existing();
}

WinEvnts::WinEvnts(const LiensSession &liens)
    : Fenetre(nullptr, Qt::Window),
      m_liens(liens),
      m_remplissage(liens.donnees)
{
    setObjectName(QStringLiteral("WinEvnts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisation::WinEvnt_Title());
    setMinimumSize(kLargeurMin, kHauteurMin);
    setMaximumSize(32000, 32000);
    resize(kLargeurDessin, kHauteurDessin);

    CreateControls();
    Ui::InstallLabBlockUI(this);
    ConnectControls();
    SuivreSession();
}

const BaseDonnees &WinEvnts::Bd() const
{
    return m_liens.donnees.Bd();
}

void WinEvnts::SuivreSession()
{
    AvisSession &avis = m_liens.avis;
    // After a list build the list scrolls to today; within a deletion walk (records left the
    // index) it keeps the rows shown. A new date order rebuilds it the same way.
    const auto refaire = SiOuverte([this] { FaireListeEvnts(!m_liens.executeur.InWalk()); });
    // The window's own edits are in its rows already: only what changes other rows rebuilds them.
    connect(&avis, &AvisSession::evntsChanges, this,
            [refaire](const AvisSession::ChangementEvnts &quoi) {
                if (quoi.ToutesLignes())
                    refaire();
            });
    connect(&avis, &AvisSession::ordreDatesChange, this, refaire);
    connect(&avis, &AvisSession::finEditionEvnts, this, SiOuverte([this] { FinEdition(); }));
}

WinEvnts::~WinEvnts()
{
    // A rebuild still being prepared only reads its own copies: dropped, and the commands it
    // held off given back. The events chosen meanwhile still go into the event lists.
    m_remplissage.Abandonner();
    AjoutsEnAttente(false);
}

void WinEvnts::CreateControls()
{
    using namespace Localisation;
    m_disposition = new Ui::EdgeLockLayout(QSize(kLargeurDessin, kHauteurDessin),
                                           QSize(kLargeurMin, kHauteurMin), this);

    auto bouton = [this](const char *name, const QString &symbol, int points, const QString &tip) {
        return SymbolButton::Make(this, name, symbol, points, tip);
    };

    ListboxEvnt = new EvntListView(this);
    ListboxEvnt->setObjectName(QStringLiteral("ListboxEvnt"));
    m_modele = new EvntListModel(this);
    ListboxEvnt->setModel(m_modele);
    ListboxEvnt->setItemDelegate(new EvntDelegate(this, ListboxEvnt));
    ListboxEvnt->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListboxEvnt->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the text column is editable (the model says so): a click on a selected row's text,
    // or the edit key, opens it.
    ListboxEvnt->setEditTriggers(QAbstractItemView::SelectedClicked
                                 | QAbstractItemView::EditKeyPressed);
    ListboxEvnt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Repainted at the opening, once the rows are in and with the commands: its fills stay on
    // this thread.
    ScrollBarBands::PaintInBands(ListboxEvnt->verticalScrollBar());
    ListboxEvnt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListboxEvnt->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ListboxEvnt->setDragEnabled(false);
    ListboxEvnt->setDragDropMode(QAbstractItemView::NoDragDrop);
    ListboxEvnt->setShowGrid(false);
    // Tab leaves the list rather than going from cell to cell.
    ListboxEvnt->setTabKeyNavigation(false);
    ListboxEvnt->setWordWrap(false);
    ListboxEvnt->verticalHeader()->hide();
    // One row height for all, from the font: measuring each of 100,000 rows would freeze the
    // window.
    ListboxEvnt->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListboxEvnt->verticalHeader()->setDefaultSectionSize(ListboxEvnt->HauteurLigne());
    QHeaderView *h = ListboxEvnt->horizontalHeader();
    // Its text section's lines, drawn anew at a first opening and its first greying, as well.
    ScrollBarBands::PaintInBands(h);
    h->setMinimumSectionSize(0);
    h->setSectionsMovable(false);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->resizeSection(EvntListModel::ColMarque, 20);
    h->resizeSection(EvntListModel::ColDate, 90);
    h->setSectionResizeMode(EvntListModel::ColTexte, QHeaderView::Stretch);
    for (int c = EvntListModel::ColNoEvnt; c < EvntListModel::NbColonnes; ++c)
        ListboxEvnt->hideColumn(c);
    // The date column sorts by day; a click on a heading sorts by that column.
    h->setSortIndicator(EvntListModel::ColDate, Qt::AscendingOrder);
    h->setSortIndicatorShown(true);
    ListboxEvnt->setSortingEnabled(true);

    BevButtAddEvnt = bouton("BevButtAddEvnt", QStringLiteral("+"), 10, Btn_Add_HT());
    BevButtDelEvnt = bouton("BevButtDelEvnt", QStringLiteral("-"), 10, Btn_DelEvnt_HT());
    BevButtEvFichCP = bouton("BevButtEvFichCP", QStringLiteral("✍"), 14, Btn_OuvFich_HT());

    // The focus rests here when no cell is being edited: it paints nothing. It is given the
    // focus, never reached by Tab.
    CanvFocus = new QWidget(this);
    CanvFocus->setObjectName(QStringLiteral("CanvFocus"));
    CanvFocus->setFocusPolicy(Qt::ClickFocus);
    CanvFocus->setAttribute(Qt::WA_TranslucentBackground);
    Ui::HorsLecteurs(CanvFocus);

    BevButtAujDhui = bouton("BevButtAujDhui", Store::MarqAujDhui.toString(), 10, Btn_AujDhui_HT());

    PushButtTrier = new QPushButton(Btn_Trier(), this);
    PushButtTrier->setObjectName(QStringLiteral("PushButtTrier"));
    PushButtTrier->setAutoDefault(false);
    PushButtTrier->setDefault(false);
    PushButtTrier->setToolTip(Btn_Trier_HT());

    BevButtEvAfWM = bouton("BevButtEvAfWM", QStringLiteral("⎈"), 10, Btn_AffWM_HT());

    // The variants of the clicks that read Alt, also in context menus (desktops that keep
    // Alt+click for moving windows never pass that click on): the "-" button's, and a row's
    // date cell's, whose help tag is the sort button's.
    Ui::MenuVariantes(BevButtDelEvnt,
                      {{Btn_Del_HT(), {}},
                       {Var_SuppAnciens(), Qt::AltModifier},
                       {Var_SuppAnciensTous(), Qt::AltModifier | Qt::ControlModifier}});
    BevButtDelEvnt->setToolTip(Ui::AvecMenuVariantes(BevButtDelEvnt->toolTip()));
    Ui::MenuVariantes(
        ListboxEvnt,
        [this](QPoint ou) {
            return ListboxEvnt->indexAt(ou).isValid()
                       ? QList<Ui::Variante>{{Var_ModifDate(), Qt::AltModifier}}
                       : QList<Ui::Variante>{};
        },
        [this](Qt::KeyboardModifiers touches, QPoint ou) {
            const QModelIndex date =
                ListboxEvnt->indexAt(ou).siblingAtColumn(EvntListModel::ColDate);
            ListboxEvnt->ClicCellule(date, ListboxEvnt->visualRect(date).center(), touches);
        });
    PushButtTrier->setToolTip(Ui::AvecMenuVariantes(PushButtTrier->toolTip()));

    PoserControles(this, kPlacements, kNomsAccessibles);

    // Keyboard focus in reading order, row by row, from the resting place of the focus.
    Ui::KeyboardButtons(this);
    Ui::ChainTabOrder({CanvFocus, ListboxEvnt, BevButtAujDhui, PushButtTrier, BevButtEvAfWM,
                       BevButtEvFichCP, BevButtDelEvnt, BevButtAddEvnt});
}

void WinEvnts::ConnectControls()
{
    const std::pair<ModifierButton *, void (WinEvnts::*)(Qt::KeyboardModifiers)> actions[] = {
        {BevButtAddEvnt, &WinEvnts::BevButtAddEvnt_Action},
        {BevButtDelEvnt, &WinEvnts::BevButtDelEvnt_Action},
        {BevButtEvFichCP, &WinEvnts::BevButtEvFichCP_Action},
        {BevButtAujDhui, &WinEvnts::BevButtAujDhui_Action},
        {BevButtEvAfWM, &WinEvnts::BevButtEvAfWM_Action}};
    for (const auto &[b, action] : actions)
        connect(b, &ModifierButton::Action, this, action);
    // Behind a box of the program a press (a screen reader's) only beeps.
    connect(PushButtTrier, &QPushButton::clicked, this, [this] {
        if (!Ui::RefusedByBox(PushButtTrier))
            PushButtTrier_Action();
    });
    connect(ListboxEvnt, &EvntListView::doubleClic, this, &WinEvnts::ListboxEvnt_DoubleClick);
    connect(ListboxEvnt, &EvntListView::altClic, this, &WinEvnts::ListboxEvnt_CellClick);
}

// ---- opening and closing ------------------------------------------------------------------------

void WinEvnts::Event_Open()
{
    App &app = theApp();
    Fncts::DecPosCtrl(this);

    // A geometry that does not lie wholly on the main screen's available area (a second screen
    // since removed, a damaged preferences file) is replaced as a whole.
    if (!CoordEvntsValide(app.WevntCoord,
                          Ui::AvailableExtent(QSize(kCoordDefaut[2], kCoordDefaut[3]))))
        app.WevntCoord = kCoordDefaut;
    const WinCoord &c = app.WevntCoord;
    move(c[0], c[1]);
    resize(c[2], c[3]);
    m_disposition->setGeometry(rect());

    // The help tag of "-" explains the two marks: a translation that lost one is reported.
    const QString tag = BevButtDelEvnt->toolTip();
    if (!tag.contains(Store::MarqEvnt) || !tag.contains(Store::MarqEvntImportant))
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, WinEvnts.Open\n'")
                      + Store::MarqEvnt.toString() + QStringLiteral("' and/or '")
                      + Store::MarqEvntImportant.toString()
                      + QStringLiteral("' are not in BevButtDelEvnt.HelpTag !"));
    Ui::AffMasqHelpTag(this);

    // Shown before the first fill, so that the list has its height when it scrolls to today. A
    // long list is filled from a worker, as a rebuild is: the window answers meanwhile.
    show();
    // The focus area holds the keyboard until the user picks a row or a button, as it does after
    // an edit: the list, first of the Tab order, would otherwise take the focus when the window
    // is activated and make its first row current, or not, whether the rows came before that or
    // after (a worker's fill).
    CanvFocus->setFocus(Qt::OtherFocusReason);
    Ouverte();
    m_modele->sort(EvntListModel::ColDate, Qt::AscendingOrder);
    ListboxEvnt->horizontalHeader()->setSortIndicator(EvntListModel::ColDate, Qt::AscendingOrder);
    FaireListeEvnts(true);
}

void WinEvnts::AvantFermeture()
{
    // An edit in progress goes into the event lists before anything else.
    FinEdition();
}

bool WinEvnts::FermetureTenue() const
{
    // Commands held off only by this window's own fill do not hold its close: the fill is
    // dropped.
    const bool remplissageSeul = m_remplissage.EnCours() && m_remplissage.TientCommandes()
                                 && Fncts::JobCount() == 1 && Fncts::StartupDone()
                                 && Fncts::ModalDepth() == 0;
    return !remplissageSeul && Fenetre::FermetureTenue();
}

void WinEvnts::SauverFermeture(Fermeture)
{
    // From here on the window is closed: the next use of Instance() opens a new one, even
    // before this one is deleted.
    Forget();
    // A fill still being prepared is dropped and gives the commands back before the enabling
    // that the closing brings; the events chosen meanwhile go into the event lists.
    m_remplissage.Abandonner();
    AjoutsEnAttente(false);
}

WinCoord *WinEvnts::CoordFenetre(Fermeture)
{
    return &theApp().WevntCoord;
}

// ---- the list ---------------------------------------------------------------------------------

int WinEvnts::ListCount() const
{
    return m_modele->rowCount();
}

void WinEvnts::FaireListeEvnts(bool scrollToToday)
{
    if (m_remplissage.EnCours()) {
        // A rebuild is being prepared from the lists as they still are: the latest way of
        // showing it wins.
        m_scrollApresReconstruction = scrollToToday;
        return;
    }
    const BaseDonnees &bd = Bd();
    if (bd.TabDateNaiss.size() + NbEvnts(bd) >= SeuilEnFond)
        PreparerListeEvnts(scrollToToday);
    else
        RemplirListeEvnts(scrollToToday);
}

void WinEvnts::RemplirListeEvnts(bool scrollToToday)
{
    const int garde = std::max(0, ListboxEvnt->ScrollPosition());
    MemTxtCell = QStringLiteral("\r");
    Store::ListeLignEvnts l =
        Store::FaireLignesEvnts(Bd(), DateHeure::Maintenant(), theApp().NoFormDate);
    for (const QString &err : std::as_const(l.Erreurs))
        Fncts::MsgBox(err);
    m_modele->setLignes(std::move(l.Lignes));
    FinirListeEvnts(scrollToToday, garde);
}

void WinEvnts::FinirListeEvnts(bool scrollToToday, int garde, const Store::TrouveAujDhui *aujDhui)
{
    ListboxEvnt->clearSelection();
    if (aujDhui)
        PasseActivationApresPeintures();
    else
        EtatChange();
    if (scrollToToday && aujDhui)
        AllerAujDhui(*aujDhui, true);
    else if (scrollToToday)
        ScrollAujDhui(true);
    else
        ListboxEvnt->SetScrollPosition(Store::PositionGardee(garde, ListCount()));
}

void WinEvnts::PreparerListeEvnts(bool scrollToToday)
{
    MemTxtCell = QStringLiteral("\r");
    m_scrollApresReconstruction = scrollToToday;
    const int garde = std::max(0, ListboxEvnt->ScrollPosition());
    m_remplissage.Lancer(
        *m_modele, SeuilSectionsAvance,
        [this, garde](ListeFaite &&res, Heaps::PagesAvance &&sections) {
            InstallerListeEvnts(std::move(res), garde, std::move(sections));
        },
        // The lists or the sort changed meanwhile: the rows are built again here.
        [this] {
            RemplirListeEvnts(m_scrollApresReconstruction);
            AjoutsEnAttente(true);
        });
    // The commands are refused from here on; how they look (every control of the main window
    // greyed, and its repaint) follows in a turn of the event loop of its own, not in the one
    // that made and showed this window.
    PasseActivationApresPeintures();
}

namespace {

// The event that carries a deferred enabling pass.
const QEvent::Type kPasseActivation = QEvent::Type(QEvent::registerEventType());

} // namespace

void WinEvnts::PasseActivationApresPeintures()
{
    if (std::exchange(m_passeAttendue, true))
        return;
    // Posted at the low priority Qt gives its paint requests, after them: it runs behind the
    // paints already asked for, and the paint it asks for goes to the event loop's next turn.
    QCoreApplication::postEvent(this, new QEvent(kPasseActivation), Qt::LowEventPriority);
}

bool WinEvnts::event(QEvent *e)
{
    if (e->type() == kPasseActivation) {
        m_passeAttendue = false;
        // A pass that greys the commands waits for this window's first paint: the window just
        // made is painted in a turn of its own, and the main window's greyed repaint in the
        // next one. A pass that gives them back never waits.
        if (!m_peinte && !Fncts::DrapMenu() && isVisible()) {
            m_passeApresPeinture = true;
            return true;
        }
        EtatChange();
        return true;
    }
    if (e->type() == QEvent::Paint) {
        m_peinte = true;
        if (std::exchange(m_passeApresPeinture, false))
            PasseActivationApresPeintures();
    }
    return QWidget::event(e);
}

void WinEvnts::InstallerListeEvnts(ListeFaite &&res, int garde, Heaps::PagesAvance &&sections)
{
    for (const QString &err : std::as_const(res.liste.Erreurs))
        Fncts::MsgBox(err);
    sections.liberer();
    Disposal::Later(m_modele->echangerLignes(std::exchange(res.liste.Lignes, {})));
    FinirListeEvnts(m_scrollApresReconstruction, garde, &res.aujDhui);
    AjoutsEnAttente(true);
}

void WinEvnts::AjoutsEnAttente(bool lignes)
{
    const QList<AjoutAttendu> ajouts = std::exchange(m_ajoutsAttendus, {});
    for (const AjoutAttendu &a : ajouts) {
        if (lignes)
            AjouterLigne(a.jour, a.noFiche);
        else
            m_liens.donnees.AjouterEvnt(a.jour, a.noFiche, theApp().NoFormDate);
    }
    m_gardeAjouts.reset();
}

QString WinEvnts::ScrollAujDhui(bool scroll)
{
    return AllerAujDhui(Store::ChercheAujDhui(m_modele->lignes()), scroll);
}

QString WinEvnts::AllerAujDhui(const Store::TrouveAujDhui &t, bool scroll)
{
    for (int k = 1; k < t.NbTrouvees; ++k)
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, ScrollAujDhui.\n'")
                      + Store::MarqAujDhui.toString()
                      + QStringLiteral("' is finded more than 1 time !"));
    if (scroll && t.Ligne >= 0)
        ListboxEvnt->SetScrollPosition(t.PositionDefil());
    return t.Cle;
}

void WinEvnts::FinEdition()
{
    ListboxEvnt->TerminerEdition();
    CanvFocus->setFocus(Qt::OtherFocusReason);
}

QList<bool> WinEvnts::Selection() const
{
    QList<bool> sel(ListCount(), false);
    for (const QModelIndex &ix : ListboxEvnt->selectionModel()->selectedRows())
        if (ix.row() < sel.size())
            sel[ix.row()] = true;
    return sel;
}

void WinEvnts::SetSelection(const QList<bool> &sel)
{
    QItemSelection s;
    for (int r = 0; r < sel.size() && r < ListCount(); ++r) {
        if (!sel[r])
            continue;
        int fin = r;
        while (fin + 1 < sel.size() && fin + 1 < ListCount() && sel[fin + 1])
            ++fin;
        s.select(m_modele->index(r, 0), m_modele->index(fin, EvntListModel::NbColonnes - 1));
        r = fin;
    }
    ListboxEvnt->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
}

int WinEvnts::LigneSelectionnee() const
{
    int premiere = -1;
    for (const QModelIndex &ix : ListboxEvnt->selectionModel()->selectedRows())
        if (premiere < 0 || ix.row() < premiere)
            premiere = ix.row();
    return premiere;
}

int WinEvnts::EvntDeLigne(int row) const
{
    if (row < 0 || row >= ListCount())
        return -1;
    const int n = m_modele->ligne(row).NoEvnt;
    return n >= 0 && n < NbEvnts(Bd()) ? n : -1;
}

void WinEvnts::ListboxEvnt_DoubleClick()
{
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return;
    }
    const int row = LigneSelectionnee();
    const int e = EvntDeLigne(row);
    if (e < 0) {
        // No row, the today line, a birthday, or an event the lists do not hold.
        Fncts::Beep();
        return;
    }
    Store::LignEvnt l = m_modele->ligne(row);
    const bool important = l.Marque != Store::MarqEvntImportant;
    l.Marque = (important ? Store::MarqEvntImportant : Store::MarqEvnt).toString();
    m_liens.donnees.MarquerEvnt(e, important);
    m_modele->setLigne(row, l);
}

void WinEvnts::ListboxEvnt_CellAction(int row, int column, const QString &texte)
{
    if (column != EvntListModel::ColTexte || row < 0 || row >= ListCount())
        return;
    Store::LignEvnt l = m_modele->ligne(row);
    if (l.NoEvnt < 0) {
        // The today line and the birthdays keep their texts; letter case alone may change.
        if (texte.compare(MemTxtCell, Qt::CaseInsensitive) != 0) {
            Fncts::Beep();
            return;
        }
        l.Texte = texte;
        m_modele->setLigne(row, l);
        return;
    }
    const QString propre = Store::NettoieTexteEvnt(texte);
    if (propre != texte)
        Fncts::Beep();
    l.Texte = propre;
    m_modele->setLigne(row, l);
    const int e = EvntDeLigne(row);
    if (e < 0) {
        // The row and the event lists are out of step: nothing is stored anywhere else.
        Fncts::Beep();
        return;
    }
    m_liens.donnees.EcrireTexteEvnt(e, propre);
}

void WinEvnts::ListboxEvnt_CellClick(int row, int column, int yDansCellule, int yGlobal)
{
    if (column != EvntListModel::ColDate)
        return;
    const int e = EvntDeLigne(row);
    if (e < 0) {
        Fncts::Beep();
        return;
    }
    const QPoint position(x() - 10, yGlobal - yDansCellule - 270);
    const std::optional<DateHeure> choix =
        WinCalend::GetDate(Bd().TbEvntDate[e], theApp().FermCalClic, position, this);
    if (!choix || choix->isNull())
        return;
    // The picker is modal, but the rows could have been rebuilt behind it: the row must still
    // be this event's.
    if (EvntDeLigne(row) != e)
        return;
    const DateHeure jour = choix->AMidi();
    m_liens.donnees.DaterEvnt(e, jour);
    Store::LignEvnt l = m_modele->ligne(row);
    l.DateTxt = Store::DateHeureToTxt(jour, theApp().NoFormDate, 0);
    l.Jour = jour.date;
    // The row stays where it is until the next sort ("Trier").
    m_modele->setLigne(row, l);
}
