/*
 * Shows the turnover table of the session's shown record as an editable list (a designation
 * column, then year columns) and writes the table back when the window leaves that record or
 * closes. Instance creates and opens the single window; OuvrChiAff chooses a record and posts a
 * request to select its row. FaireListeChiAff loads the record's text into the model through
 * Store::ChargeTableChiAff, and FermChiAff lets Store::DecideSauvChiAff choose between storing,
 * rewriting and refusing. Cell edits reach FinEdition through the model, and Return and Tab moves
 * reach Navigation; both share the current cell in LBchiaffLign and LBchiaffCol. Session notices
 * retitle or reload the window while it is open.
 */
#include "windows/winchiaff.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/autresfenetres.h"
#include "session/avissession.h"
#include "session/donneessession.h"
#include "session/threadrequests.h"
#include "store/chiafffich.h"
#include "store/fiche.h"
#include "ui/accessibilite.h"
#include "ui/columnwidths.h"
#include "ui/edgelocklayout.h"
#include "ui/helptags.h"
#include "ui/keyboard.h"
#include "ui/menuvariantes.h"
#include "ui/modalblock.h"
#include "ui/modifierbutton.h"
#include "ui/overlay.h"
#include "ui/rowstripes.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"
#include "windows/commandesprincipale.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QUrl>

using namespace TurnoverWindow;

namespace {

// Accessible names of the controls that show no words of their own.
constexpr Ui::ControlName kNomsAccessibles[] = {
    {"BevButtAddChiAff", &Localisation::AccChiAff_BevButtAddChiAff},
    {"BevButtAddCol", &Localisation::AccChiAff_BevButtAddCol},
    {"BevButtDelChiAff", &Localisation::AccChiAff_BevButtDelChiAff},
    {"ListboxChiAff", &Localisation::AccChiAff_ListboxChiAff},
    {"BevButtChFichCP", &Localisation::AccChiAff_BevButtChFichCP},
    {"BevButtRevelFich", &Localisation::AccChiAff_BevButtRevelFich},
    {"BevButtChAfWM", &Localisation::AccChiAff_BevButtChAfWM},
};

// The geometry the window takes when the saved one cannot be used.
constexpr std::array<int, 4> kCoordDefaut{300, 200, 400, 140};

// The turnover table's records are never rewritten from a file that could not be read, nor
// into another record's file: the user is told, naming the file, and the table is not kept.
QString TexteProtege(const Fiche &f, const QString &nomFich)
{
    // Another record's file is checked before a failed read, so when both flags are set the user
    // hears about the other record. Both messages receive the record's file name, the folder name
    // and the file name.
    if (f.ChiAffAutreFiche)
        return Localisation::Txt_ChiAffAutreFiche().arg(f.CP_NomFich(), QLatin1String("@@_ChiAff"),
                                                        nomFich);
    if (f.ChiAffLectureEchouee)
        return Localisation::Txt_ChiAffNonRelu().arg(f.CP_NomFich(), QLatin1String("@@_ChiAff"),
                                                     nomFich);
    return Localisation::Txt_ChiAffNomFich().arg(f.CP_NomFich());
}

} // namespace

// ---- pure helpers -------------------------------------------------------------------------------

namespace TurnoverWindow {

// Valid only when the origin is not negative, the size is at least the designed size, and the
// whole rectangle fits within ecran. The sums are taken in qint64 so that a huge saved width or
// height cannot overflow int and pass the test.
bool CoordChiAffValide(const std::array<int, 4> &c, QSize ecran)
{
    const int left = c[0], top = c[1], width = c[2], height = c[3];
    return left >= 0 && top >= 0 && width >= kLargeurDessin && height >= kHauteurDessin
           && qint64(left) + width <= ecran.width() && qint64(top) + height <= ecran.height();
}

// Keeps the first two comma-separated widths, trimmed and joined by ", ". A missing field comes
// back empty: "120,80,80" gives "120, 80", and "120" gives "120, ".
QString DeuxLargeurs(const QString &largeurs)
{
    const QStringList f = largeurs.split(u',');
    return f.value(0).trimmed() + QStringLiteral(", ") + f.value(1).trimmed();
}

// The saved widths are used only when they hold exactly two fields; otherwise defLarge is used.
// The second width is then repeated once for each column from index 2 on. For example, "150, 90"
// with four columns gives "150, 90, 90, 90". With two columns or fewer, l comes back unchanged.
QString LargeursChargement(const QString &saved, const QString &defLarge, int nbColonnes)
{
    QString l = saved.split(u',').size() == 2 ? saved : defLarge;
    const QString w = l.split(u',').value(1).trimmed();
    for (int c = 2; c < nbColonnes; ++c)
        l += QStringLiteral(", ") + w;
    return l;
}

} // namespace TurnoverWindow

// ---- the window ---------------------------------------------------------------------------------

const SafeWriter *WinChiAff::Ecrivain = nullptr;

// A window is built only when Existing() has none. Event_Open runs before show, so the window
// appears with its restored geometry and its list already loaded.
WinChiAff &WinChiAff::Instance(const LiensSession &liens)
{
    if (!Existing()) {
        auto *w = new WinChiAff(liens);
        w->Event_Open();
        w->show();
    }
    return *Existing();
}

void WinChiAff::Montrer(const LiensSession &liens)
{
    Ui::BringToFront(Instance(liens));
}

// Row -1 only beeps. In both branches a SelectShownRow request is posted with the row once the
// record has been chosen.
void WinChiAff::OuvrChiAff(const LiensSession &liens, int row, int noFiche, bool reload)
{
    if (row == -1) {
        Fncts::Beep();
        return;
    }
    // FermChiAff finds its record through Bd().NoFiche, so it must run while the previous record
    // is still the shown one, before ChoisirFicheMontree is called.
    if (WinChiAff *w = Existing(); reload && w) {
        // The table shown is kept for its own record before the window moves on.
        w->FermChiAff();
        liens.donnees.ChoisirFicheMontree(noFiche); // the window follows (SuivreSession)
    } else {
        // The record is chosen before Instance, so a window opened here loads that record in its
        // Event_Open.
        liens.donnees.ChoisirFicheMontree(noFiche);
        Instance(liens);
    }
    liens.executeur.Post(MakeRequest(ThrCode::SelectShownRow, row));
}

// The window is deleted when it closes (WA_DeleteOnClose). The controls must exist before
// InstallLabBlockUI and ConnectControls are called, which is why CreateControls comes first.
WinChiAff::WinChiAff(const LiensSession &liens)
    : Fenetre(nullptr, Qt::Window),
      m_liens(liens)
{
    setObjectName(QStringLiteral("WinChiAff"));
    setAttribute(Qt::WA_DeleteOnClose);
    // This title only holds until FaireListeChiAff calls TitreFiche.
    setWindowTitle(QStringLiteral("… TitreFenetr et Nom Fiche …"));
    setMinimumSize(kLargeurDessin, kHauteurDessin);
    setMaximumSize(32000, 32000);
    resize(kLargeurDessin, kHauteurDessin);

    CreateControls();
    Ui::InstallLabBlockUI(this);
    ConnectControls();
    SuivreSession();
}

WinChiAff::~WinChiAff() = default;

const BaseDonnees &WinChiAff::Bd() const
{
    return m_liens.donnees.Bd();
}

// Each handler is wrapped by SiOuverte. A removal of records or a newly shown record reloads the
// list with reset set to true, so the model may already hold a table at that point.
void WinChiAff::SuivreSession()
{
    AvisSession &avis = m_liens.avis;
    // The title follows the record's name once its file bears it.
    connect(&avis, &AvisSession::ficheRenommee, this, SiOuverte([this](int) { TitreFiche(); }));
    connect(&avis, &AvisSession::fichesRetirees, this,
            SiOuverte([this] { FaireListeChiAff(true, false); }));
    // The record chosen (by the main list, or the record window's opening) is shown here after
    // the record window has shown it (WinFiche::SuivreChoix is connected first).
    connect(&avis, &AvisSession::ficheMontree, this,
            SiOuverte([this](int) { FaireListeChiAff(true, false); }));
}

void WinChiAff::CreateControls()
{
    using namespace Localisation;
    using Locks = Ui::EdgeLocks;
    // All positions below are in the designed size. droiteBas and gaucheBas keep the row of
    // buttons at the bottom, on the right or on the left, while the list in between stretches with
    // the window.
    m_disposition = new Ui::EdgeLockLayout(QSize(kLargeurDessin, kHauteurDessin),
                                           QSize(kLargeurDessin, kHauteurDessin), this);
    const Locks droiteBas{false, false, true, true};
    const Locks gaucheBas{true, false, false, true};

    auto bouton = [this](const char *name, const QString &symbol, int points, const QString &tip) {
        return SymbolButton::Make(this, name, symbol, points, tip);
    };

    BevButtAddChiAff = bouton("BevButtAddChiAff", QStringLiteral("+"), 10, Btn_Add_LcolDef_HT());
    m_disposition->addWidget(BevButtAddChiAff, {320, 69, 20, 19}, droiteBas);
    BevButtAddCol = bouton("BevButtAddCol", QStringLiteral("||"), 10, Btn_AddCol_HT());
    m_disposition->addWidget(BevButtAddCol, {46, 69, 20, 19}, gaucheBas);
    BevButtDelChiAff = bouton("BevButtDelChiAff", QStringLiteral("-"), 10, Btn_Del_HT());
    m_disposition->addWidget(BevButtDelChiAff, {294, 69, 20, 19}, droiteBas);

    // The focus rests here when no cell is being edited: giving it the focus ends an edit.
    CanvFocus = new QWidget(this);
    CanvFocus->setObjectName(QStringLiteral("CanvFocus"));
    CanvFocus->setFocusPolicy(Qt::ClickFocus);
    CanvFocus->setAttribute(Qt::WA_TranslucentBackground);
    Ui::HorsLecteurs(CanvFocus);
    m_disposition->addWidget(CanvFocus, {340, 0, 20, 20}, Locks{false, true, true, false});

    m_modele = new ChiAffModel(this);
    ListboxChiAff = new ChiAffView(this);
    ListboxChiAff->setObjectName(QStringLiteral("ListboxChiAff"));
    ListboxChiAff->setModel(m_modele);
    m_disposition->addWidget(ListboxChiAff, {20, 14, 320, 49}, Locks{true, true, true, true});
    ColumnWidths::Apply(ListboxChiAff->horizontalHeader(), QLatin1String(kLargeColDessin));

    // The debug button is created but hidden, and it is left out of the tab order.
    auto *debug = new QPushButton(QStringLiteral("Butt Debug"), this);
    debug->setObjectName(QStringLiteral("PushButtDebug"));
    debug->setAutoDefault(false);
    debug->hide();
    m_disposition->addWidget(debug, {104, 88, 108, 20}, gaucheBas);
    PushButtDebug = debug;

    BevButtChFichCP = bouton("BevButtChFichCP", QStringLiteral("✍"), 14, Btn_OuvFich_HT());
    m_disposition->addWidget(BevButtChFichCP, {268, 69, 20, 19}, droiteBas);
    BevButtRevelFich = bouton("BevButtRevelFich", QStringLiteral("⊡"), 10, Btn_RevelFich_HT());
    m_disposition->addWidget(BevButtRevelFich, {20, 69, 20, 19}, gaucheBas);
    BevButtChAfWM = bouton("BevButtChAfWM", QStringLiteral("⎈"), 10, Btn_AffWM_HT());
    m_disposition->addWidget(BevButtChAfWM, {242, 69, 20, 19}, droiteBas);

    // The variants of the buttons whose click reads Alt, also in their context menus (desktops
    // that keep Alt+click for moving windows never pass that click on).
    Ui::MenuVariantes(
        BevButtAddChiAff,
        {{Btn_Add_HT(), {}}, {Var_LargeursDefaut(), Qt::ControlModifier | Qt::AltModifier}});
    Ui::MenuVariantes(BevButtRevelFich,
                      {{Var_MontrerFich(), {}}, {Var_Editeur(), Qt::AltModifier}});
    // Each of these tooltips notes that the button has a variants menu.
    for (ModifierButton *b : {BevButtAddChiAff, BevButtRevelFich})
        b->setToolTip(Ui::AvecMenuVariantes(b->toolTip()));

    PoserControles(this, {}, kNomsAccessibles);

    // Keyboard focus in reading order, row by row, from the resting place of the focus.
    Ui::KeyboardButtons(this);
    // The chain starts at CanvFocus, the widget that ends an edit when it takes the focus.
    Ui::ChainTabOrder({CanvFocus, ListboxChiAff, BevButtRevelFich, BevButtAddCol, BevButtChAfWM,
                       BevButtChFichCP, BevButtDelChiAff, BevButtAddChiAff});
}

void WinChiAff::ConnectControls()
{
    // Each ModifierButton passes the keyboard modifiers of its click to its handler.
    connect(BevButtAddChiAff, &ModifierButton::Action, this, &WinChiAff::BevButtAddChiAff_Action);
    connect(BevButtAddCol, &ModifierButton::Action, this, &WinChiAff::BevButtAddCol_Action);
    connect(BevButtDelChiAff, &ModifierButton::Action, this, &WinChiAff::BevButtDelChiAff_Action);
    connect(BevButtChFichCP, &ModifierButton::Action, this, &WinChiAff::BevButtChFichCP_Action);
    connect(BevButtRevelFich, &ModifierButton::Action, this, &WinChiAff::BevButtRevelFich_Action);
    connect(BevButtChAfWM, &ModifierButton::Action, this, &WinChiAff::BevButtChAfWM_Action);
    // The debug click runs its handler only when Ui::RefusedByBox does not refuse it.
    connect(static_cast<QPushButton *>(PushButtDebug), &QPushButton::clicked, this, [this] {
        if (!Ui::RefusedByBox(PushButtDebug))
            PushButtDebug_Action();
    });

    connect(m_modele, &ChiAffModel::celluleEditee, this, &WinChiAff::FinEdition);
    // A renamed total row only beeps when change is true.
    connect(m_modele, &ChiAffModel::totalRenomme, this, [](bool change) {
        if (change)
            Fncts::Beep();
    });
    connect(ListboxChiAff, &ChiAffView::navigation, this, &WinChiAff::Navigation);
    connect(ListboxChiAff, &ChiAffView::toucheRetour, this,
            [this] { Event_KeyDown(Qt::Key_Return); });
    connect(ListboxChiAff, &ChiAffView::ligneDeplacee, this, &WinChiAff::LigneDeplacee);
    // Both the start of an edit and a mouse press record the current cell, so that Navigation and
    // the next Return start from the cell the user is actually in.
    connect(ListboxChiAff, &ChiAffView::editionCommencee, this, [this](int ligne, int col) {
        LBchiaffLign = ligne;
        LBchiaffCol = col;
    });
    connect(ListboxChiAff, &QAbstractItemView::pressed, this, [this](const QModelIndex &i) {
        LBchiaffLign = i.row();
        LBchiaffCol = i.column();
    });
}

void WinChiAff::Event_Open()
{
    App &app = theApp();
    // A geometry that does not lie wholly on the main screen's available area (a second screen
    // since removed, a damaged preferences file) is replaced as a whole, in the settings too.
    if (!CoordChiAffValide(app.WchiaffCoord, Ui::AvailableExtent(QSize(kCoordDefaut[2] + 300,
                                                                       kCoordDefaut[3] + 200))))
        app.WchiaffCoord = kCoordDefaut;
    const WinCoord &c = app.WchiaffCoord;
    move(c[0], c[1]);
    resize(c[2], c[3]);
    // The layout is laid out again after resize, so the controls follow the restored size and not
    // the designed one.
    m_disposition->setGeometry(rect());

    Ui::AffMasqHelpTag(this);
    Ouverte();
    // reset is false here, because the model is still the fresh, empty table built in
    // CreateControls.
    FaireListeChiAff(false, false);
}

const Fiche *WinChiAff::FicheMontree() const
{
    const BaseDonnees &bd = Bd();
    const int no = bd.NoFiche;
    // A negative number (such as -1 for a new record) or a number beyond Fiches gives null.
    return no >= 0 && no < bd.Fiches.size() ? &bd.Fiches[no] : nullptr;
}

// ---- loading ------------------------------------------------------------------------------------

void WinChiAff::FaireListeChiAff(bool reset, bool show)
{
    App &app = theApp();
    // Any cell being edited is finished before the table it belongs to is replaced.
    ListboxChiAff->FinirEdition();
    // Without reset, the model must still be the fresh table with no rows and two columns;
    // anything else is reported as an error, and loading goes on anyway.
    if (!reset && (m_modele->rowCount() != 0 || m_modele->columnCount() != 2))
        Fncts::ErrorReport(QStringLiteral("WinChiAff.FaireListeChiAff\nListBox not initialized !"));
    // The widths the list has before the year columns are added: its first two.
    DefLargeColListChiAff = DeuxLargeurs(LargeursActuelles());

    // The current year is set before the table is loaded, since the year columns are counted from
    // it.
    app.AnneeCour = Fncts::Aujourdhui().year();
    const Fiche *f = FicheMontree();
    // Without a record the loader receives an empty text.
    const QString texte = f ? f->CP_ChiAff().toString() : QString();
    TitreFiche();

    Store::ChargementChiAff ch =
        Store::ChargeTableChiAff(texte, app.AnneeCour, app.PosTotChiAff, app.MasqValNul);
    // m_texteMontre keeps the text as it was shown; FermChiAff compares against it to decide
    // whether anything changed.
    m_texteMontre = ch.Texte;
    m_modele->SetTable(std::move(ch.Table));

    // A number outside the index (a new record, or the middle of a deletion) has no table to
    // keep: a new record's user is told so.
    if (!f && Bd().NoFiche == -1) {
        Fncts::Beep();
        Fncts::MyDialogBox(Localisation::Txt_ChiAffNonSauv(), QString(), Localisation::Btn_Ok());
    }
    // An unreadable year only beeps; it brings up no dialog.
    if (ch.AnneeIllisible)
        Fncts::Beep();
    if (ch.AnneesRecentes) {
        Fncts::Beep();
        Fncts::MyDialogBox(Localisation::Txt_ChiAffRecents(), QString(), Localisation::Btn_Ok());
    }
    if (ch.AnneesAnciennes) {
        // The table keeps its designation and NbColMaxChiAff - 1 years, back to this one.
        const QString t = Localisation::Txt_ChiAffAnciens();
        // The oldest year kept is AnneeCour - (NbColMaxChiAff - 2). With NbColMaxChiAff at 5 and a
        // current year Y, the oldest is Y - 3, so the years Y - 3 to Y make four columns,
        // NbColMaxChiAff - 1. The two fractions of the text go before and after that year.
        const QString plusAncienne = QString::number(app.AnneeCour - (Store::NbColMaxChiAff - 2));
        Fncts::Beep();
        Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + plusAncienne + Fncts::FracTexte(t, 2),
                           QString(), Localisation::Btn_Ok());
    }

    // The saved two widths are stretched to the loaded column count, and the stretched string is
    // stored in place of the saved one.
    app.LargeColListChiAff =
        LargeursChargement(app.LargeColListChiAff, DefLargeColListChiAff, m_modele->columnCount());
    AppliquerLargeurs(app.LargeColListChiAff);
    EtatChange();
    if (show)
        this->show();
}

void WinChiAff::TitreFiche()
{
    // A new record, which has no file name yet, shows the new-record label between backslashes in
    // its place.
    if (const Fiche *f = FicheMontree())
        setWindowTitle(Localisation::Txt_ChiAffTitr() + f->CP_NomFich().toString());
    else
        setWindowTitle(Localisation::Txt_ChiAffTitr() + u'\\' + Localisation::Txt_NouvFiche()
                       + u'\\');
}

void WinChiAff::AppliquerLargeurs(const QString &largeurs)
{
    ColumnWidths::Apply(ListboxChiAff->horizontalHeader(), largeurs);
}

QString WinChiAff::LargeursActuelles() const
{
    return ColumnWidths::Current(ListboxChiAff->horizontalHeader());
}

// ---- saving -------------------------------------------------------------------------------------

QString WinChiAff::CreerTxtChiAff()
{
    const App &app = theApp();
    return Store::CreerTxtChiAff(Table(), app.PosTotChiAff, app.MasqValNul);
}

void WinChiAff::ValiderEdition()
{
    // Ends the edit first; moving the focus to CanvFocus then leaves no cell in edit mode.
    ListboxChiAff->FinirEdition();
    CanvFocus->setFocus(Qt::OtherFocusReason);
}

void WinChiAff::FermChiAff()
{
    App &app = theApp();
    // A cell still being edited is committed into the table before the save decision is made.
    ValiderEdition();
    const Fiche *f = FicheMontree();
    const Store::SauvChiAff s =
        Store::DecideSauvChiAff(Table(), f ? QStringView(f->CP_ChiAff()) : QStringView(),
                                f != nullptr, app.PosTotChiAff, app.MasqValNul, m_texteMontre);
    // The decision left the header's count of rows above the total row in LignDuTotal: the
    // total row is looked for again by the next operation that needs it.
    Table().LignDuTotal = -1;
    // With LignDuTotal reset to -1, CherchLignTot finds the total row again straight away.
    Store::CherchLignTot(Table(), app.PosTotChiAff, app.MasqValNul);

    switch (s.Act) {
    case Store::SauvChiAff::NonSauvee:
        Fncts::Beep();
        return;
    case Store::SauvChiAff::Rien:
        // Unchanged since the last save, whose write failed: written again now.
        if (f && f->ChiAffEcritureEchouee)
            m_liens.donnees.ReecrireChiAff(Bd().NoFiche, Ecrivain);
        return;
    case Store::SauvChiAff::Stocker:
        break;
    }
    const QString nomFich = Store::NomFichChiAffFiche(*f);
    // The table is stored only when the record has a file name of its own, that file was read, and
    // it is not another record's file. In every other case the user gets the protected message,
    // naming the file.
    if (nomFich.isEmpty() || f->ChiAffLectureEchouee || f->ChiAffAutreFiche) {
        Fncts::Beep();
        Fncts::MyDialogBox(TexteProtege(*f, nomFich), QString(), Localisation::Btn_Ok());
        return;
    }
    const int no = Bd().NoFiche;
    // m_texteMontre takes the stored text, so the next decision compares against what was just
    // saved.
    m_texteMontre = s.Texte;
    m_liens.donnees.EnregistrerChiAff(no, s.Texte, Ecrivain);
}

// ---- closing ------------------------------------------------------------------------------------

void WinChiAff::SauverFermeture(Fermeture f)
{
    // At program end nothing is saved from here, and CoordFenetre returns no geometry to record.
    if (f == Fermeture::FinProgramme)
        return;
    FermChiAff();
    // Only the first two widths are saved, which is the one form that LargeursChargement accepts.
    theApp().LargeColListChiAff = DeuxLargeurs(LargeursActuelles());
}

WinCoord *WinChiAff::CoordFenetre(Fermeture f)
{
    return f == Fermeture::FinProgramme ? nullptr : &theApp().WchiaffCoord;
}

// ---- keys and editing ---------------------------------------------------------------------------

void WinChiAff::keyPressEvent(QKeyEvent *e)
{
    // Event_KeyDown takes every Return and Enter, so neither key reaches the base handler.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Event_KeyDown(e->key())) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Starts editing the amount in column 1 of the first row. The second row is used instead when the
// total row is at index 0 and the table has more than one row: with three rows and LignDuTotal at
// 0, editing starts at row 1, column 1. A table with no rows, or with fewer than two columns, only
// beeps.
bool WinChiAff::Event_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const App &app = theApp();
    Store::TableChiAff &t = Table();
    const int n = t.NbLignes();
    if (n > 0)
        Store::CherchLignTot(t, app.PosTotChiAff, app.MasqValNul);
    if (n == 0 || t.NbColonnes < 2) {
        Fncts::Beep();
        return true;
    }
    LBchiaffLign = n == 1 || t.LignDuTotal != 0 ? 0 : 1;
    LBchiaffCol = 1;
    ListboxChiAff->EditerCellule(LBchiaffLign, LBchiaffCol);
    return true;
}

void WinChiAff::FinEdition(int ligne, int col)
{
    const App &app = theApp();
    // A designation edit gives zero or one beep; an amount edit returns its own number of beeps.
    int bips = 0;
    if (col == 0)
        bips =
            Store::FinEditionDesignation(Table(), ligne, app.PosTotChiAff, app.MasqValNul) ? 1 : 0;
    else
        bips = Store::FinEditionMontant(Table(), ligne, col, app.PosTotChiAff, app.MasqValNul);
    for (int i = 0; i < bips; ++i)
        Fncts::Beep();
    m_modele->Rafraichir();
}

// Tab moves one column to the right, and after the last column wraps to column 0 of the next row.
// The other key moves one row down in the same column. Rows wrap modulo n. With three columns and
// the cursor in column 2, 2 > 1 holds, so the cursor goes to the next row, column 0.
void WinChiAff::Navigation(bool tab)
{
    const App &app = theApp();
    Store::TableChiAff &t = Table();
    const int n = t.NbLignes();
    if (n == 0)
        return;
    Store::CherchLignTot(t, app.PosTotChiAff, app.MasqValNul);
    if (tab) {
        if (LBchiaffCol > t.NbColonnes - 2) {
            LBchiaffLign = (LBchiaffLign + 1) % n;
            LBchiaffCol = 0;
        } else {
            ++LBchiaffCol;
        }
    } else {
        LBchiaffLign = (LBchiaffLign + 1) % n;
    }
    // The total row is stepped over once, unless it is the only row.
    if (LBchiaffLign == t.LignDuTotal && n != 1)
        LBchiaffLign = (LBchiaffLign + 1) % n;
    // The clamps keep a cell recorded before the table shrank within the table.
    LBchiaffLign = std::clamp(LBchiaffLign, 0, n - 1);
    LBchiaffCol = std::clamp(LBchiaffCol, 0, t.NbColonnes - 1);
    ListboxChiAff->EditerCellule(LBchiaffLign, LBchiaffCol);
}

void WinChiAff::LigneDeplacee(int de, int vers)
{
    Store::TableChiAff &t = Table();
    // Indices out of range, or a move onto the same row, change nothing.
    if (de < 0 || de >= t.NbLignes() || vers < 0 || vers >= t.NbLignes() || de == vers)
        return;
    t.Lignes.move(de, vers);
    // Looked for again by the next operation that needs it.
    t.LignDuTotal = -1;
    m_modele->Rafraichir();
    ListboxChiAff->selectRow(vers);
}

// ---- rows and year columns ----------------------------------------------------------------------

void WinChiAff::BevButtAddChiAff_Action(Qt::KeyboardModifiers mods)
{
    const App &app = theApp();
    // Alt together with Control, or Alt while KbAsyncShCutKey reports true, restores the default
    // widths for the current column count and adds no row.
    if ((mods & Qt::AltModifier) && ((mods & Qt::ControlModifier) || Fncts::KbAsyncShCutKey())) {
        AppliquerLargeurs(Store::LargeursParDefaut(DefLargeColListChiAff, m_modele->columnCount()));
        return;
    }
    ListboxChiAff->FinirEdition();
    // The row is added to a copy of the table, which then replaces the model's table. The widths
    // are read before SetTable and applied after it, so the new table keeps the user's widths.
    Store::TableChiAff t = Table();
    const int r = Store::AjoutLigneChiAff(t, app.PosTotChiAff, app.MasqValNul);
    const QString largeurs = LargeursActuelles();
    m_modele->SetTable(std::move(t));
    AppliquerLargeurs(largeurs);
    LBchiaffLign = r;
    LBchiaffCol = 0;
    ListboxChiAff->EditerCellule(r, 0);
    EtatChange();
}

void WinChiAff::BevButtAddCol_Action(Qt::KeyboardModifiers)
{
    const int f = m_modele->columnCount();
    // A table that already has NbColMaxChiAff columns gets no further column.
    if (f >= Store::NbColMaxChiAff) {
        Fncts::Beep();
        return;
    }
    ListboxChiAff->FinirEdition();
    const QString w = LargeursActuelles();
    Store::TableChiAff t = Table();
    if (!Store::AjoutColonneChiAff(t)) {
        Fncts::Beep();
        return;
    }
    m_modele->SetTable(std::move(t));
    // The new widths are built from the widths before the change and the old column count f.
    AppliquerLargeurs(Store::LargeursAjoutColonne(w, f));
}

void WinChiAff::BevButtDelChiAff_Action(Qt::KeyboardModifiers)
{
    const App &app = theApp();
    ListboxChiAff->FinirEdition();
    Store::TableChiAff t = Table();
    // One flag per row. Selected indices beyond the table are ignored.
    QList<bool> selection(t.NbLignes(), false);
    for (const QModelIndex &i : ListboxChiAff->selectionModel()->selectedRows())
        if (i.row() < selection.size())
            selection[i.row()] = true;

    const QString nePas = Localisation::Btn_NePasSupp();
    const QString question = Localisation::Txt_SurEffChiAff() + u'\n'
                             + Fncts::FracTexte(Localisation::Txt_ShiftAnnul(), 1) + nePas
                             + Fncts::FracTexte(Localisation::Txt_ShiftAnnul(), 2);
    auto modifs = [] { return TouchesFinQuestion(); };
    const Store::ResultatSuppChiAff res = Store::SuppLignesChiAff(
        t, selection, app.PosTotChiAff, app.MasqValNul,
        [&](int ligne) {
            Fncts::Beep();
            Store::ReponseSupp rep;
            rep.Bouton = Fncts::MyDialogBox(question, t.Lignes.value(ligne).value(0),
                                            Localisation::Btn_Supp(), nePas,
                                            Localisation::Btn_SuppTous(), 0);
            // Shift counts only with answer 2, and only when it is held as the question ends.
            rep.Shift = rep.Bouton == 2 && (modifs() & Qt::ShiftModifier);
            return rep;
        },
        [] {
            Fncts::Beep();
            return Fncts::MyDialogBox(Localisation::Txt_PasSuppLignTot(), QString(),
                                      Localisation::Btn_Cont(), Localisation::Btn_Annuler(),
                                      QString(), 0);
        });
    for (int i = 0; i < res.NbBips; ++i)
        Fncts::Beep();
    // When no row was removed, the table and its selection stay as they were.
    if (res.NbSupprimes == 0)
        return;
    for (int i = 0; i < res.NbWhit; ++i)
        if (app.Sfx)
            Fncts::PlayT(QStringLiteral("Whit"), false);

    const QString largeurs = LargeursActuelles();
    m_modele->SetTable(std::move(t));
    AppliquerLargeurs(largeurs);
    // After the table is replaced, the rows flagged in selection are selected again across every
    // column.
    QItemSelection sel;
    for (int r = 0; r < selection.size(); ++r)
        if (selection[r])
            sel.select(m_modele->index(r, 0), m_modele->index(r, m_modele->columnCount() - 1));
    ListboxChiAff->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    EtatChange();
}

// ---- the buttons that lead out of the window ----------------------------------------------------

void WinChiAff::BevButtChFichCP_Action(Qt::KeyboardModifiers)
{
    // Only while the commands are allowed: not behind the record window's close question.
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return;
    }
    CommandesFiche &fiche = *m_liens.fenetres.fiche;
    const bool ficheOuverte = fiche.Ouverte();
    // No stored record and no record window: there is no record to show.
    if (!FicheMontree() && !ficheOuverte) {
        Fncts::Beep();
        return;
    }
    // The record window comes forward, or opens on the record this window shows.
    if (ficheOuverte)
        fiche.AvantPlan();
    else
        fiche.Ouvrir(-1, 0, Bd().NoFiche);
}

void WinChiAff::BevButtRevelFich_Action(Qt::KeyboardModifiers mods)
{
    const App &app = theApp();
    const Fiche *f = FicheMontree();
    // Beeps when the database folder fails PasNil_Existe_Alias, when there is no record, or when
    // the table lies in another record's file.
    if (!Fncts::PasNil_Existe_Alias(app.DossBdD, true) || !f || f->ChiAffAutreFiche) {
        Fncts::Beep();
        return;
    }
    const QString dossier = Fncts::ChildPath(app.DossBdD, QLatin1String("@@_ChiAff"));
    const QString nom = Store::NomFichChiAffFiche(*f);
    const QString fichier = nom.isEmpty() ? QString() : Fncts::ChildPath(dossier, nom);
    // The folder must exist, and so must the record's own file inside it.
    if (!QFileInfo(dossier).isDir() || fichier.isEmpty() || !QFileInfo::exists(fichier)) {
        Fncts::Beep();
        return;
    }
    // With Alt the file is opened through its file URL; otherwise it is revealed in the file
    // manager.
    if (mods & Qt::AltModifier)
        Fncts::ShowURL(QUrl::fromLocalFile(fichier).toString());
    else
        Fncts::RevealEltFinder(fichier);
}

void WinChiAff::BevButtChAfWM_Action(Qt::KeyboardModifiers)
{
    // Brings the main window to the front.
    CommandesPrincipale::Installee().AvantPlan();
}

void WinChiAff::PushButtDebug_Action()
{
    // Shows the shown record's number and the stored total row index.
    Fncts::MsgBox(QStringLiteral("NoFiche = ") + QString::number(Bd().NoFiche) + u'\n'
                  + QStringLiteral("LignDuTotal = ") + QString::number(LignDuTotal()));
}
