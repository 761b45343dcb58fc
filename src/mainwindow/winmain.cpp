#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "mainwindow/enabling_apply.h"
#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/segctrl.h"
#include "mainwindow/winmain_controls.h"
#include "session/listthread.h"
#include "session/winmain_textes.h"
#include "store/rows.h"
#include "ui/dialogs.h"
#include "ui/fenetre.h"
#include "ui/keyboard.h"
#include "ui/menuvariantes.h"
#include "ui/modalblock.h"
#include "ui/overlay.h"
#include "ui/ownturnrepaint.h"
#include "ui/polices.h"
#include "ui/uihelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

// ---- construction -------------------------------------------------------------------------------

WinMain *WinMain::s_instance = nullptr;

namespace {

// A window's button: with its window open, ⌥ brings the window to the front and a plain click
// closes it; with it closed, the click opens it.
void basculerFenetre(bool ouverte, Qt::KeyboardModifiers mods,
                     const std::function<void()> &avantPlan, const std::function<void()> &fermer,
                     const std::function<void()> &ouvrir)
{
    if (ouverte)
        ((mods & Qt::AltModifier) ? avantPlan : fermer)();
    else
        ouvrir();
}

BevelButton *bevel(const char *name, BevelButton::Genre genre, const QString &symbol, int points,
                   const QString &helpTag, const QString &accessible, QWidget *parent)
{
    auto *b = new BevelButton(symbol, genre, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(helpTag);
    b->setAccessibleName(accessible);
    Ui::TaillePolice(b, points);
    return b;
}

} // namespace

WinMain::WinMain(QWidget *parent)
    : WinMain(nullptr, parent)
{}

WinMain::WinMain(Session &session, QWidget *parent)
    : WinMain(&session, parent)
{}

WinMain::WinMain(Session *session, QWidget *parent)
    : QMainWindow(parent),
      m_ownSession(session ? nullptr : std::make_unique<Session>(theApp())),
      m_session(session ? session : m_ownSession.get())
{
    setObjectName(QStringLiteral("WinMain"));
    setWindowTitle(QStringLiteral("Quellora"));
    QuitApplication = [] { QCoreApplication::quit(); };
    TrouverDossierPrefs = [] { return PrefsDossierTrouver(); };

    m_contenu = new QWidget(this);
    m_contenu->setObjectName(QStringLiteral("WinMainContenu"));
    m_contenu->setMinimumSize(WinMainLayout::MinimumSize);
    m_contenu->setMaximumSize(WinMainLayout::MaximumSize);
    setCentralWidget(m_contenu);

    CreateControls();
    Ui::InstallLabBlockUI(this); // the overlay lies on the window itself, above the content
    m_session->AttachView(this);
    connect(&m_session->Avis(), &AvisSession::jobDemarre, this, [this] { SetProgressShown(true); });
    connect(&m_session->Avis(), &AvisSession::jobTermine, this,
            [this] { SetProgressShown(false); });
    connect(&m_session->Avis(), &AvisSession::ficheEnregistree, this, &WinMain::EcrireLigneFiche);
    connect(&m_session->Avis(), &AvisSession::chiAffEnregistre, this, &WinMain::MajLigneChiAff);
    ConnectControls();

    m_contenu->resize(WinMainLayout::DesignSize);
    resize(WinMainLayout::DesignSize);

    if (!s_instance) {
        s_instance = this;
        Fncts::SetCommandsBackHook([] {
            WinMain *w = s_instance;
            if (w && w->m_enablingBehindModal)
                w->EnableMenuBoutons(w->m_lastKeepFilterButton);
        });
    }
}

WinMain::~WinMain()
{
    // An end of a deletion still being prepared is dropped: it would come back to this window.
    m_session->Suppression().AbandonnerFinSuppression();
    // The session's executor joins the jobs; it goes first, while the window it calls is still
    // whole. A session the window did not make goes on without it.
    if (m_ownSession)
        m_ownSession.reset();
    else
        m_session->AttachView(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

WinMain *WinMain::Existing()
{
    return s_instance;
}

void WinMain::CreateControls()
{
    using namespace Localisation;
    QWidget *c = m_contenu;
    auto *disposition =
        new Ui::EdgeLockLayout(WinMainLayout::DesignSize, WinMainLayout::MinimumSize, c);

    ListboxFichCP = new FicheListView(c);
    ListboxFichCP->setAccessibleName(Acc_ListboxFichCP());
    ListboxFichCP->setFrameShape(QFrame::StyledPanel);

    LabelEtatListe = new QLabel(c);
    LabelEtatListe->setObjectName(QStringLiteral("LabelEtatListe"));
    // A screen reader reads the label's own text ("12 / 1 234 …") as its name; what the label
    // is goes in its description, so that no name hides the counts.
    LabelEtatListe->setAccessibleDescription(Acc_LabelEtatListe());
    LabelEtatListe->setTextInteractionFlags(Qt::NoTextInteraction);
    LabelEtatListe->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Ui::TaillePolice(LabelEtatListe, 10);

    using Genre = BevelButton::Genre;
    BevButtEvnt = bevel("BevButtEvnt", Genre::Etat, QStringLiteral("⧲"), 10, Btn_Evnt_HT(),
                        Acc_BevButtEvnt(), c);
    BevButtCopiEmail = bevel("BevButtCopiEmail", Genre::Commande, QStringLiteral("@"), 10,
                             Btn_CopiEmail_HT(), Acc_BevButtCopiEmail(), c);

    ProgWheelListe = new ProgressWheel(c);
    ProgWheelListe->setObjectName(QStringLiteral("ProgWheelListe"));
    ProgWheelListe->setAccessibleName(Acc_ProgWheelListe());
    ProgWheelListe->hide();

    BevButtChiAff = bevel("BevButtChiAff", Genre::Etat, QStringLiteral("€"), 10, Btn_ChifAff_HT(),
                          Acc_BevButtChiAff(), c);
    BevButtEditFichCP = bevel("BevButtEditFichCP", Genre::Etat, QStringLiteral("✍"), 14,
                              Btn_EditFich_HT(), Acc_BevButtEditFichCP(), c);
    BevButtDelFichCP = bevel("BevButtDelFichCP", Genre::Commande, QStringLiteral("-"), 10,
                             Btn_Del_HT(), Acc_BevButtDelFichCP(), c);
    BevButtAddFichCP = bevel("BevButtAddFichCP", Genre::Commande, QStringLiteral("+"), 10,
                             Btn_Add_LcolDef_HT(), Acc_BevButtAddFichCP(), c);

    // The variants of the buttons whose click reads Alt, also in their context menus (desktops
    // that keep Alt+click for moving windows never pass that click on).
    const struct
    {
        BevelButton *b;
        QList<Ui::Variante> variantes;
    } menus[] = {
        {BevButtEvnt, {{Var_OuvrFermEvnt(), {}}, {Var_PremierPlan(), Qt::AltModifier}}},
        {BevButtChiAff, {{Var_OuvrFermChiAff(), {}}, {Var_PremierPlan(), Qt::AltModifier}}},
        {BevButtEditFichCP, {{Var_OuvrFermFiche(), {}}, {Var_PremierPlan(), Qt::AltModifier}}},
        {BevButtAddFichCP,
         {{Btn_Add_HT(), {}}, {Var_LargeursDefaut(), Qt::ControlModifier | Qt::AltModifier}}},
    };
    for (const auto &m : menus) {
        Ui::MenuVariantes(m.b, m.variantes);
        m.b->setToolTip(Ui::AvecMenuVariantes(m.b->toolTip()));
    }

    // The search block: its controls lie on the content like the others; SearchControls reads
    // and wires them.
    const SearchBlockWidgets bloc = CreateSearchBlock(c);
    TextFieldCherch = bloc.TextFieldCherch;
    BevButtInitFiltr = bloc.BevButtInitFiltr;
    PushButtFiltr = bloc.PushButtFiltr;
    PopMenuChRang = bloc.PopMenuChRang;
    SegCtrlChType = bloc.SegCtrlChType;
    PopMenuMarques = bloc.PopMenuMarques;
    for (CheckBoxRech *b : bloc.ChBoxRech)
        m_boxes.append(b);
    BlocRecherche = new SearchControls(theApp(), bloc, this);

    // Every control at its designed place, following the content's resizing by its edge locks.
    const QList<WinMainLayout::Placement> &places = WinMainLayout::Placements();
    Ui::PlaceControls(*disposition, c, {places.constData(), size_t(places.size())});

    // Keyboard focus in reading order, row by row: the list, the buttons under it, then the
    // three rows of the search block.
    Ui::KeyboardButtons(c);
    const QList<QWidget *> ordre = {ListboxFichCP,   BevButtCopiEmail,  BevButtEvnt,
                                    BevButtChiAff,   BevButtEditFichCP, BevButtDelFichCP,
                                    BevButtAddFichCP};
    Ui::ChainTabOrder(ordre + BlocRecherche->tabOrder());

    TimerQuit.setObjectName(QStringLiteral("TimerQuit"));
    TimerQuit.setSingleShot(true);
    TimerQuit.setInterval(10);

    // Its letter is marked by the menu bar that shows it.
    m_actQuitter = new QAction(Localisation::Menu_FichierQuitter(), this);
    m_actQuitter->setObjectName(QStringLiteral("FichierQuitter"));
    // Ctrl+Q on every desktop, as the menu shows it (a desktop's own quit keys may be none).
    m_actQuitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_actQuitter->setShortcutContext(Qt::ApplicationShortcut);
    m_actQuitter->setMenuRole(QAction::QuitRole);
    addAction(m_actQuitter);
}

void WinMain::ConnectControls()
{
    connect(BevButtCopiEmail, &BevelButton::Action, this, &WinMain::BevButtCopiEmail_Action);
    connect(BevButtAddFichCP, &BevelButton::Action, this, &WinMain::BevButtAddFichCP_Action);
    connect(BevButtDelFichCP, &BevelButton::Action, this, [this] { BevButtDelFichCP_Action(); });
    connect(BevButtEditFichCP, &BevelButton::Action, this, &WinMain::BevButtEditFichCP_Action);
    connect(BevButtChiAff, &BevelButton::Action, this, &WinMain::BevButtChiAff_Action);
    connect(BevButtEvnt, &BevelButton::Action, this, &WinMain::BevButtEvnt_Action);

    connect(BlocRecherche, &SearchControls::buildRequested, this, &WinMain::FiltrerDemande);
    connect(BlocRecherche, &SearchControls::stopRequested, this, &WinMain::ArretDemande);

    connect(ListboxFichCP, &FicheListView::recordActivated, this,
            [this](int row) { OuvrFiche(row, -1, -1); });
    // The open record or turnover window follows the list's selection.
    connect(ListboxFichCP, &FicheListView::followRequested, this, [this](int row) {
        if (m_session->Fenetres.fiche->Ouverte())
            OuvrFiche(row, 2, -1);
        else if (m_session->Fenetres.chiAff->Ouverte())
            OuvrChiAff(row, true);
    });
    connect(ListboxFichCP, &FicheListView::deleteRequested, this, &WinMain::SuppLignCP);

    connect(&TimerQuit, &QTimer::timeout, this, &WinMain::TimerQuit_Action);
    m_quitSignalAttente.setInterval(50);
    connect(&m_quitSignalAttente, &QTimer::timeout, this, &WinMain::QuitterSurSignal);
    m_suppProgres.setInterval(100);
    connect(&m_suppProgres, &QTimer::timeout, this, [this] {
        if (m_session->Suppression().DeplacementTotal() > 0)
            LabelEtatListe->setText(
                WinMainTextes::SuppEnCours(m_session->Suppression().DeplacementFaits(),
                                           m_session->Suppression().DeplacementTotal()));
    });
    // Chosen behind a box of the program (a screen reader's choice), it beeps and asks nothing.
    Ui::OnItemChosen(m_actQuitter, this, [this] { DemanderQuitter(); });

    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        m_finDeSession = true;
        FinDeSession();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WinMain::FinDeSession);
}

QCheckBox *WinMain::ChBoxRech(int index) const
{
    return index >= 0 && index < m_boxes.size() ? m_boxes.at(index) : nullptr;
}

QSize WinMain::TailleFenetrePour(QSize contenu) const
{
    return Ui::TailleFenetrePour(this, contenu);
}

QSize WinMain::TailleContenuPour(QSize fenetre) const
{
    return Ui::TailleContenuPour(this, fenetre);
}

void WinMain::setVisible(bool visible)
{
    if (visible && !isVisible())
        Ui::FitOnScreen(*this, Ui::PlaceOf::Content);
    QMainWindow::setVisible(visible);
}

void WinMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Q_EMIT activated();
}

// ---- enabling -----------------------------------------------------------------------------------

bool WinMain::ProcessEnCours() const
{
    return Fncts::JobRunning();
}

void WinMain::EnableMenuBoutons(bool keepFilterButton)
{
    // The window's own controls follow the program's one set of rules; the shell, called next,
    // does the same for the other windows and the menus.
    m_enablingBehindModal = Fncts::ModalDepth() > 0;
    m_lastKeepFilterButton = keepFilterButton;
    Enabling::States s;
    s.drapMenu = Fncts::DrapMenu();
    s.processEnCours = ProcessEnCours();
    s.arretPossible = keepFilterButton;
    s.listCount = ListboxFichCP->ficheModel()->rowCount();
    const auto etats = Enabling::EnableMenuBoutons(s).main;
    // The record list greyed or given back repaints every cell it shows, most of the window's
    // repaint: it repaints in a turn of the event loop of its own, after the other controls.
    if (etats.ListboxFichCP != ListboxFichCP->isEnabled())
        OwnTurnRepaint::Hold(ListboxFichCP);
    Enabling::Appliquer(this, etats);
    Q_EMIT commandsEnablingChanged(keepFilterButton);
}

// ---- the record list ----------------------------------------------------------------------------

int WinMain::ChLignListBoxCP(int noFiche, bool select)
{
    const int row = ListboxFichCP->ficheModel()->rowOfRecord(noFiche);
    if (select) {
        ListboxFichCP->selectOnly(row);
        if (row >= 0)
            ListboxFichCP->scrollTo(ListboxFichCP->ficheModel()->index(row, 0));
    }
    return row;
}

void WinMain::AffNbFiches(int nbListees)
{
    LabelEtatListe->setText(Store::TexteEtatListe(nbListees, Bd().FinFiches() + 1, m_anneeCAlist));
}

// ---- RequestView ---------------------------------------------------------------------------------

void WinMain::SetFilterButtonIdle()
{
    BlocRecherche->setStopCaption(false);
}

void WinMain::SetProgressShown(bool shown)
{
    ProgWheelListe->setVisible(shown);
}

bool WinMain::ProgressShown() const
{
    return !ProgWheelListe->isHidden();
}

void WinMain::RemplirListe(ListBuildResult &res)
{
    m_anneeCAlist = res.anneeCAlist;
    // One model reset for the whole list. A build hands its rows over split and sorted by the
    // list's sort column; the model sorts them only if that column changed while it ran.
    FicheListModel *model = ListboxFichCP->ficheModel();
    if (res.split)
        model->setSortedRows(std::move(res.sortedRows), res.sortColumn, res.sortOrder);
    else
        model->setRowTexts(res.rows);
    ChLignListBoxCP(Bd().NoFiche, true);
    AffNbFiches(model->rowCount());
}

ListSortSpec WinMain::ListSort() const
{
    return ListboxFichCP->ficheModel()->sortSpec();
}

QList<ListRow> WinMain::TakeEmptiedRows()
{
    return ListboxFichCP->ficheModel()->takeEmptiedRows();
}

void WinMain::SortList()
{
    // Every fill comes sorted by the present sort column and direction: nothing is left to do
    // but keep the selected row in view.
    const int row = ListboxFichCP->listIndex();
    if (row >= 0)
        ListboxFichCP->scrollTo(ListboxFichCP->ficheModel()->index(row, 0));
}

void WinMain::SelectRowOfRecord(int noFiche)
{
    ChLignListBoxCP(noFiche, true);
}

void WinMain::InitButtFiltr(bool allBoxes, bool popups)
{
    BlocRecherche->InitButtFiltr(allBoxes, popups);
}

Recherche::Params WinMain::InitRecherche()
{
    ListboxFichCP->emptyList();
    LabelEtatListe->setText(Localisation::Txt_Attente());
    return BlocRecherche->InitRecherche().params;
}

void WinMain::FairePopMarques(const QString &marqueChoisie)
{
    BlocRecherche->FairePopMarques(Bd().TabMarques, Bd().TabMarqFich, marqueChoisie);
}

void WinMain::ShowEventsWindow()
{
    m_session->Fenetres.evnts->Ouvrir();
}

void WinMain::ViderListe()
{
    // Comes with a reset of the index: the rows go at once, with the records they read.
    ListboxFichCP->emptyList(false);
    LabelEtatListe->setText(Localisation::Txt_Attente());
}

void WinMain::ReInitTout()
{
    m_session->ReInitTout();
    ViderListe();
}

// ---- the filter button ---------------------------------------------------------------------------

void WinMain::FiltrerDemande()
{
    // A question InitRecherche may ask is modal: the commands stay off while it is up.
    const Recherche::Params params = InitRecherche();
    if (Fncts::ArretUrg.load()) {
        Fncts::ErrorReport(QStringLiteral("PushButtFiltr, ArretUrg should be False."));
        Fncts::ArretUrg = false;
    }
    // The busy state is the started job's: a refused build leaves the commands as they were.
    if (!Executor().StartListBuild(params, ThrSuite::LaisserEvnts)) {
        SetFilterButtonIdle();
        EnableMenuBoutons(false);
        return;
    }
    EnableMenuBoutons(params.anyActive());
}

void WinMain::ArretDemande()
{
    // The stop sound has played; the job sees the flag at its next record.
    Fncts::Pause(10);
}

// ---- buttons under the list -----------------------------------------------------------------------

void WinMain::BevButtAddFichCP_Action(Qt::KeyboardModifiers mods)
{
    if ((mods & Qt::AltModifier) && (mods & Qt::ControlModifier)) {
        ListboxFichCP->setColumnWidthsText(m_defLargeCol);
        return;
    }
    OuvrFiche(-2, -1, -1);
}

void WinMain::BevButtDelFichCP_Action()
{
    SuppLignCP();
}

void WinMain::BevButtEditFichCP_Action(Qt::KeyboardModifiers mods)
{
    const int row = ListboxFichCP->listIndex();
    // Closed, the record window opens on the record the turnover window shows, else on the
    // list's selected row.
    CommandesFiche &fiche = *m_session->Fenetres.fiche;
    basculerFenetre(
        fiche.Ouverte(), mods, [&fiche] { fiche.AvantPlan(); }, [&fiche] { fiche.Fermer(); },
        [this, row] {
            if (m_session->Fenetres.chiAff->Ouverte())
                OuvrFicheMontree();
            else
                OuvrFiche(row, 0, -1);
        });
}

void WinMain::BevButtChiAff_Action(Qt::KeyboardModifiers mods)
{
    const int row = ListboxFichCP->listIndex();
    // Closed, the turnover window opens on the record the record window shows, else on the
    // list's selected row.
    CommandesChiAff &chiAff = *m_session->Fenetres.chiAff;
    basculerFenetre(
        chiAff.Ouverte(), mods, [&chiAff] { chiAff.AvantPlan(); }, [&chiAff] { chiAff.Fermer(); },
        [this, row] {
            if (m_session->Fenetres.fiche->Ouverte())
                OuvrChiAffMontree();
            else
                OuvrChiAff(row, false);
        });
}

void WinMain::BevButtEvnt_Action(Qt::KeyboardModifiers mods)
{
    CommandesEvnts &evnts = *m_session->Fenetres.evnts;
    basculerFenetre(
        evnts.Ouverte(), mods, [&evnts] { evnts.AvantPlan(); }, [&evnts] { evnts.Fermer(); },
        [&evnts] { evnts.Ouvrir(); });
}

void WinMain::OuvrFiche(int row, int mode, int noFiche)
{
    m_session->Fenetres.fiche->Ouvrir(row, mode, noFiche);
}

void WinMain::OuvrChiAff(int row, bool reload)
{
    m_session->Fenetres.chiAff->Ouvrir(row, reload);
}

void WinMain::OuvrFicheMontree()
{
    OuvrFiche(-1, 0, Bd().NoFiche);
}

void WinMain::OuvrChiAffMontree()
{
    OuvrChiAff(ChLignListBoxCP(Bd().NoFiche, false), false);
}

// ---- e-mail copy ----------------------------------------------------------------------------------

void WinMain::BevButtCopiEmail_Action(Qt::KeyboardModifiers mods)
{
    // ⇧ turns the preference round: every address of a record, or only its first.
    const bool premierSeul = theApp().CopPremEmail != bool(mods & Qt::ShiftModifier);
    // The rows' records are found where the walk runs: on a worker for a large selection, from
    // the selection's ranges and a shared copy of the rows.
    const FicheListView::Plages plages = ListboxFichCP->selectedRanges();
    qsizetype nb = 0;
    for (const auto &[haut, bas] : plages)
        nb += bas - haut + 1;
    m_session->Emails().CollecterEmails(
        nb,
        [plages, lignes = ListboxFichCP->ficheModel()->rowsSnapshot()] {
            return FicheListModel::recordNumbers(lignes, FicheListView::rowsOfRanges(plages));
        },
        premierSeul,
        [](const QString &t) {
            if (!t.isEmpty())
                Fncts::PressPapTxt(t);
        });
}

// ---- preferences ------------------------------------------------------------------------------------

void WinMain::LirePrefsWinMain(PrefsWinMain &p) const
{
    // The bounds are the window's place and its content's size: the minimum is the content's,
    // and a saved size gives back the same content whatever room the menu bar takes.
    p.MinWidth = m_contenu->minimumWidth();
    p.MinHeight = m_contenu->minimumHeight();
    const QSize zone = Ui::AvailableExtent(QSize(0, 0));
    p.AreaRight = zone.width();
    p.AreaBottom = zone.height();
    p.ColumnCount = FicheListModel::NbColonnes;
    // This window counts although the preferences are read before it is first shown.
    p.OpenWindowTitles = Demarrage::TitresFenetresOuvertes(this);

    const QRect g = geometry();
    const QSize contenu = TailleContenuPour(g.size());
    p.Bounds = Ui::CoordSauvees(QRect(g.topLeft(), contenu));
    p.ColumnWidths = ListboxFichCP->columnWidthsText();
    p.HeadingIndex = ListboxFichCP->headingIndex();
    p.SortAscending = ListboxFichCP->sortDirection() == Qt::AscendingOrder;
    p.ThrPn1 = m_thrPn1;
    BlocRecherche->writePrefs(p);
}

void WinMain::AppliquerPrefsWinMain(const PrefsWinMain &p)
{
    const WinCoord &b = p.Bounds;
    if (b[2] > 0 && b[3] > 0) {
        const QSize taille = TailleFenetrePour(QSize(b[2], b[3]));
        setGeometry(b[0], b[1], taille.width(), taille.height());
    }
    // The window hands its present widths in before loading; applying them back would turn the
    // designed "N*" shares into the pixel widths of a list not laid out yet. Only a saved text
    // that differs replaces the design.
    if (!p.ColumnWidths.isEmpty() && p.ColumnWidths != ListboxFichCP->columnWidthsText())
        ListboxFichCP->setColumnWidthsText(p.ColumnWidths);
    ListboxFichCP->setHeadingIndex(p.HeadingIndex,
                                   p.SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    BlocRecherche->applyPrefs(p);
    m_thrPn1 = p.ThrPn1;
}
