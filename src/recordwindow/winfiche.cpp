// The record window's shell: its opening (the memory taken ahead, the saved geometry, splitter
// tops and column widths), its controls at their designed places with their edge locks, help
// tags, accessible names and tab order, the splitters' drags, the session's news it follows, and
// its close, which saves what the next opening restores. The splitters' label is seplabel.cpp,
// their arithmetic separfenetres.cpp; the record and the buttons' work are the other
// winfiche_*.cpp files. Main thread.
#include "recordwindow/winfiche.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/avissession.h"
#include "session/donneessession.h"
#include "system/heaps.h"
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
#include "windows/commandesprincipale.h"
#include "windows/winmarques.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <QtMath>

#include <utility>

namespace RecordWindow {

bool CoordFicheValide(const WinCoord &c, QSize ecran)
{
    const int left = c[0], top = c[1], width = c[2], height = c[3];
    return left >= 0 && top >= 0 && width >= kLargeurMin && height >= kHauteurMin
           && qint64(left) + width <= ecran.width() && qint64(top) + height <= ecran.height();
}

std::optional<QString> LargeColAcceptees(const QString &saved, const QString &design)
{
    const QStringList champs = saved.split(u',');
    const QList<ColumnWidths::Entry> dessin =
        ColumnWidths::Parse(design, int(design.count(u',')) + 1);
    if (saved.isEmpty() || champs.size() != dessin.size())
        return std::nullopt;
    QStringList applique;
    for (qsizetype i = 0; i < champs.size(); ++i) {
        const QString champ = champs.at(i).trimmed();
        if (champ.isEmpty() || champ.size() > 5)
            return std::nullopt;
        for (QChar ch : champ)
            if (ch < u'0' || ch > u'9')
                return std::nullopt;
        const int largeur = champ.toInt();
        if (dessin.at(i).hidden()) {
            applique.append(QStringLiteral("0"));
            continue;
        }
        if (largeur < 10)
            return std::nullopt;
        applique.append(QString::number(largeur));
    }
    return applique.join(u',');
}

} // namespace RecordWindow

using namespace RecordWindow;

namespace {

// Where each control lies on the designed content of 700 x 455, and the edges it keeps.
constexpr Ui::EdgeLocks kLTR{true, true, true, false};
constexpr Ui::EdgeLocks kLTRB{true, true, true, true};
constexpr Ui::EdgeLocks kTR{false, true, true, false};
constexpr Ui::EdgeLocks kLT{true, true, false, false};
constexpr Ui::EdgeLocks kLB{true, false, false, true};

const Ui::ControlPlace kPlacements[] = {
    {"StaticTextSepC", {120, 282, 460, 20}, kLTR},
    {"StaticTextSepB", {120, 236, 460, 20}, kLTR},
    {"StaticTextSepA", {120, 176, 460, 20}, kLTR},
    {"ListboxEts", {20, 148, 660, 34}, kLTR},
    {"TextFieldSiteWeb", {134, 38, 520, 22}, kLTR},
    {"TextAreaNotes", {20, 268, 660, 20}, kLTR},
    {"ListboxPers", {20, 208, 660, 34}, kLTR},
    {"TextAreaRappVis", {20, 314, 660, 120}, kLTRB},
    {"LabelType", {328, 15, 50, 20}, kTR},
    {"LabelRang", {456, 15, 50, 20}, kTR},
    {"TextFieldCodeClient", {134, 14, 172, 22}, kLTR},
    {"LabelCodeClient", {20, 15, 110, 20}, kLT},
    {"LabelSiteWeb", {20, 39, 110, 20}, kLT},
    {"PushButtDebug", {20, 435, 108, 20}, kLB},
    {"PopMenuType", {382, 15, 60, 20}, kTR},
    {"PopMenuRang", {510, 15, 60, 20}, kTR},
    {"TextFieldIdAcces", {412, 62, 120, 22}, kTR},
    {"LabelIdCodeAcces", {278, 63, 130, 20}, kTR},
    {"TextFieldCodeAcces", {534, 62, 120, 22}, kTR},
    {"TextAreaMarques", {20, 86, 660, 36}, kLTR},
    {"LabelMarques", {20, 65, 110, 20}, kLT},
    {"LabelSte", {20, 127, 110, 20}, kLT},
    {"LabelContacts", {20, 187, 110, 20}, kLT},
    {"LabelNotes", {20, 247, 110, 20}, kLT},
    {"LabelRapports", {20, 293, 110, 20}, kLT},
    {"BevButtAddEts", {660, 128, 20, 19}, kTR},
    {"BevButtDelEts", {634, 128, 20, 19}, kTR},
    {"BevButtAddPers", {660, 188, 20, 19}, kTR},
    {"BevButtDelPers", {634, 188, 20, 19}, kTR},
    {"BevButtAddRapp", {660, 294, 20, 19}, kTR},
    {"BevButtDelRapp", {634, 294, 20, 19}, kTR},
    {"BevButtEditRapp", {608, 294, 20, 19}, kTR},
    {"BevButtDateRapp", {134, 294, 130, 19}, kLT},
    {"BevButtEnvEmail", {582, 188, 20, 19}, kTR},
    {"BevButtAddEvnt", {660, 15, 20, 19}, kTR},
    {"BevButtRevelFich", {582, 15, 20, 19}, kTR},
    {"BevButtSiteWeb", {660, 40, 20, 19}, kTR},
    {"CanvFocus", {680, 0, 20, 20}, kTR},
    {"BevButtCopiPers", {608, 188, 20, 19}, kTR},
    {"BevButtCopiEts", {608, 128, 20, 19}, kTR},
    {"BevButtFiChiAff", {634, 15, 20, 19}, kTR},
    {"BevButtCopiIdCode", {660, 64, 20, 19}, kTR},
    {"BevButtFiAfWM", {608, 15, 20, 19}, kTR},
};

// Names read by screen readers (and found by the tests of the real program) for the controls
// that show no caption of their own.
const Ui::ControlName kNomsAccessibles[] = {
    {"StaticTextSepA", &Localisation::AccFiche_StaticTextSepA},
    {"StaticTextSepB", &Localisation::AccFiche_StaticTextSepB},
    {"StaticTextSepC", &Localisation::AccFiche_StaticTextSepC},
    {"ListboxEts", &Localisation::AccFiche_ListboxEts},
    {"ListboxPers", &Localisation::AccFiche_ListboxPers},
    {"TextFieldCodeClient", &Localisation::AccFiche_TextFieldCodeClient},
    {"TextFieldSiteWeb", &Localisation::AccFiche_TextFieldSiteWeb},
    {"TextFieldIdAcces", &Localisation::AccFiche_TextFieldIdAcces},
    {"TextFieldCodeAcces", &Localisation::AccFiche_TextFieldCodeAcces},
    {"TextAreaMarques", &Localisation::AccFiche_TextAreaMarques},
    {"TextAreaNotes", &Localisation::AccFiche_TextAreaNotes},
    {"TextAreaRappVis", &Localisation::AccFiche_TextAreaRappVis},
    {"PopMenuType", &Localisation::AccFiche_PopMenuType},
    {"PopMenuRang", &Localisation::AccFiche_PopMenuRang},
    {"BevButtAddEts", &Localisation::AccFiche_BevButtAddEts},
    {"BevButtDelEts", &Localisation::AccFiche_BevButtDelEts},
    {"BevButtCopiEts", &Localisation::AccFiche_BevButtCopiEts},
    {"BevButtAddPers", &Localisation::AccFiche_BevButtAddPers},
    {"BevButtDelPers", &Localisation::AccFiche_BevButtDelPers},
    {"BevButtCopiPers", &Localisation::AccFiche_BevButtCopiPers},
    {"BevButtEnvEmail", &Localisation::AccFiche_BevButtEnvEmail},
    {"BevButtAddRapp", &Localisation::AccFiche_BevButtAddRapp},
    {"BevButtDelRapp", &Localisation::AccFiche_BevButtDelRapp},
    {"BevButtEditRapp", &Localisation::AccFiche_BevButtEditRapp},
    {"BevButtDateRapp", &Localisation::AccFiche_BevButtDateRapp},
    {"BevButtAddEvnt", &Localisation::AccFiche_BevButtAddEvnt},
    {"BevButtRevelFich", &Localisation::AccFiche_BevButtRevelFich},
    {"BevButtSiteWeb", &Localisation::AccFiche_BevButtSiteWeb},
    {"BevButtFiChiAff", &Localisation::AccFiche_BevButtFiChiAff},
    {"BevButtCopiIdCode", &Localisation::AccFiche_BevButtCopiIdCode},
    {"BevButtFiAfWM", &Localisation::AccFiche_BevButtFiAfWM},
};

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLineEdit *champ(const char *name, QWidget *parent)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setFocusPolicy(Qt::StrongFocus);
    return t;
}

QPlainTextEdit *zone(const char *name, bool editable, QWidget *parent)
{
    auto *z = new QPlainTextEdit(parent);
    z->setObjectName(QLatin1String(name));
    z->setReadOnly(!editable);
    // No TAB is ever stored in a record: Tab leaves the notes and the reports as it leaves any
    // field.
    Ui::LeaveOnTab(z);
    z->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    z->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    z->setFocusPolicy(Qt::StrongFocus);
    return z;
}

QTableWidget *liste(const char *name, const QString &titres, const char *largeurs, QWidget *parent)
{
    const QStringList entetes = titres.split(u'\t');
    auto *l = new QTableWidget(0, int(entetes.size()), parent);
    l->setObjectName(QLatin1String(name));
    l->setHorizontalHeaderLabels(entetes);
    l->verticalHeader()->hide();
    l->setShowGrid(true);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No drag yet: the editing (ConnecterEdition) lets rows be dragged with a drop of its own, as
    // a QTableWidget's own internal move drops cells over the cells they land on and loses a row.
    l->setDragDropMode(QAbstractItemView::NoDragDrop);
    l->setItemDelegate(new RowStripes::Delegate(l));
    l->setFocusPolicy(Qt::StrongFocus);
    l->setTabKeyNavigation(false);
    QHeaderView *h = l->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionsClickable(true);
    // The user cannot make a visible column narrower than 10; the hidden ones stay hidden.
    h->setMinimumSectionSize(10);
    ColumnWidths::Apply(h, QLatin1String(largeurs));
    return l;
}

// Memory of the main heap held until the next opening of the window, its pages written meanwhile
// by the disposal thread (Heaps::ReserveAvance).
Heaps::ReserveAvance &ReserveOuverture()
{
    static Heaps::ReserveAvance reserve;
    return reserve;
}

} // namespace

qsizetype RecordWindow::OctetsPremiereOuverture(const WinCoord &coord, QSize ecran, qreal dpr)
{
    // The window's backing store, 4 bytes a pixel, for the content and its menu bar above; and
    // what making the controls allocates.
    constexpr int kHauteurBarre = 64;
    constexpr qsizetype kControles = qsizetype(1) << 20;
    const WinCoord &c = CoordFicheValide(coord, ecran) ? coord : kCoordDefaut;
    const qreal r = dpr > 0 ? dpr : 1.0;
    const qsizetype largeur = qCeil(c[2] * r);
    const qsizetype hauteur = qCeil((c[3] + kHauteurBarre) * r);
    return largeur * hauteur * 4 + kControles;
}

void WinFiche::PreparerOuverture()
{
    if (Existing() || ReserveOuverture().tenue())
        return;
    const QScreen *ecran = QGuiApplication::primaryScreen();
    const QSize taille = ecran ? ecran->geometry().size() : QSize(kCoordDefaut[2], kCoordDefaut[3]);
    ReserveOuverture().prendre(OctetsPremiereOuverture(theApp().WficheCoord, taille,
                                                       ecran ? ecran->devicePixelRatio() : 1.0));
}

bool WinFiche::OuvertureReservee()
{
    return ReserveOuverture().tenue();
}

WinFiche &WinFiche::Instance(const LiensSession &liens)
{
    if (!Existing()) {
        // The memory held for the opening goes to the window's controls and backing store.
        ReserveOuverture().liberer();
        auto *w = new WinFiche(liens);
        w->Event_Open();
        w->show();
    }
    return *Existing();
}

WinFiche::WinFiche(const LiensSession &liens)
    : Fenetre(nullptr),
      m_liens(liens)
{
    setObjectName(QStringLiteral("WinFiche"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The program's menu bar first, as in the main window: the sizes below are the content's.
    CommandesPrincipale::Installee().BarreMenus(*this);
    m_contenu = new QWidget(this);
    m_contenu->setObjectName(QStringLiteral("Contenu"));
    setCentralWidget(m_contenu);
    m_contenu->installEventFilter(this);
    // Filled in with the record's name when a record is shown.
    setWindowTitle(Localisation::Txt_FicheTitr());
    m_contenu->setMinimumSize(kLargeurMin, kHauteurMin);
    setMinimumSize(TailleFenetrePour(QSize(kLargeurMin, kHauteurMin)));
    setMaximumSize(32000, 32000);
    resize(TailleFenetrePour(QSize(kLargeurDessin, kHauteurDessin)));

    CreateControls();
    Ui::InstallLabBlockUI(this);
    ConnectControls();
    SuivreSession();
}

void WinFiche::SuivreChoix(AvisSession &avis, QObject *contexte)
{
    QObject::connect(&avis, &AvisSession::ficheMontree, contexte, [](int) {
        if (WinFiche *f = Existing())
            f->InitFiche(true, false);
    });
}

const BaseDonnees &WinFiche::Bd() const
{
    return m_liens.donnees.Bd();
}

void WinFiche::SuivreSession()
{
    AvisSession &avis = m_liens.avis;
    connect(&avis, &AvisSession::finEditionRapport, this, SiOuverte([this] {
        if (BevButtEditRapp->isChecked())
            EditRapp(false);
    }));
    // Records left the index: the record is shown again from it, what was typed is dropped.
    connect(&avis, &AvisSession::fichesRetirees, this,
            SiOuverte([this] { InitFiche(true, false); }));
    // A new date order only redraws the dates: the edits stay.
    connect(&avis, &AvisSession::ordreDatesChange, this, SiOuverte([this] { ReafficherDates(); }));
    // The record shown keeps its type under its new name; the record index is left to this
    // window, which stores the pop-up's type when it saves.
    connect(&avis, &AvisSession::typesFicheChanges, this,
            SiOuverte([this](const PrefsOk::PairesTypes &paires) {
                if (PopMenuType)
                    FairePopType(PrefsOk::TypeApresRenommage(PopMenuType->currentText(), paires));
            }));
}

QSize WinFiche::TailleFenetrePour(QSize contenu) const
{
    return Ui::TailleFenetrePour(this, contenu);
}

QSize WinFiche::TailleContenuPour(QSize fenetre) const
{
    return Ui::TailleContenuPour(this, fenetre);
}

WinFiche::~WinFiche() = default;

void WinFiche::CreateControls()
{
    using namespace Localisation;
    m_disposition = new Ui::EdgeLockLayout(QSize(kLargeurDessin, kHauteurDessin),
                                           QSize(kLargeurMin, kHauteurMin), m_contenu);

    auto bouton = [parent = m_contenu](const char *name, const QString &symbol, int points,
                                       const QString &tip) {
        return SymbolButton::Make(parent, name, symbol, points, tip);
    };
    auto sep = [parent = m_contenu](const char *name) {
        auto *s = new SepLabel(parent);
        s->setObjectName(QLatin1String(name));
        return s;
    };

    StaticTextSepC = sep("StaticTextSepC");
    StaticTextSepB = sep("StaticTextSepB");
    StaticTextSepA = sep("StaticTextSepA");
    ListboxEts = liste("ListboxEts", ListEts_TitreCol(), kLargeColEtsDessin, m_contenu);
    TextFieldSiteWeb = champ("TextFieldSiteWeb", m_contenu);
    TextAreaNotes = zone("TextAreaNotes", true, m_contenu);
    ListboxPers = liste("ListboxPers", ListPers_TitreCol(), kLargeColPersDessin, m_contenu);
    TextAreaRappVis = zone("TextAreaRappVis", false, m_contenu);
    LabelType = label("LabelType", StTextType(), m_contenu);
    LabelRang = label("LabelRang", StTextRang(), m_contenu);
    TextFieldCodeClient = champ("TextFieldCodeClient", m_contenu);
    LabelCodeClient = label("LabelCodeClient", StTextCodeClient(), m_contenu);
    LabelSiteWeb = label("LabelSiteWeb", StTextSiteWeb(), m_contenu);

    PushButtDebug = new QPushButton(QStringLiteral("Butt Debug"), m_contenu);
    PushButtDebug->setObjectName(QStringLiteral("PushButtDebug"));
    PushButtDebug->setAutoDefault(false);
    PushButtDebug->setFocusPolicy(Qt::NoFocus);
    PushButtDebug->hide();

    PopMenuType = new QComboBox(m_contenu);
    PopMenuType->setObjectName(QStringLiteral("PopMenuType"));
    PopMenuType->addItem(Txt_Attente());
    PopMenuType->setCurrentIndex(0);
    PopMenuRang = new QComboBox(m_contenu);
    PopMenuRang->setObjectName(QStringLiteral("PopMenuRang"));
    PopMenuRang->addItems({QStringLiteral("5★"), QStringLiteral("4★"), QStringLiteral("3★"),
                           QStringLiteral("2★"), QStringLiteral("1★"), QStringLiteral("--")});
    PopMenuRang->setCurrentIndex(5);

    TextFieldIdAcces = champ("TextFieldIdAcces", m_contenu);
    LabelIdCodeAcces = label("LabelIdCodeAcces", StTextIdCodeAcces(), m_contenu);
    TextFieldCodeAcces = champ("TextFieldCodeAcces", m_contenu);
    TextAreaMarques = zone("TextAreaMarques", false, m_contenu);
    LabelMarques = label("LabelMarques", StTextMarques(), m_contenu);
    LabelSte = label("LabelSte", StTextSte(), m_contenu);
    LabelContacts = label("LabelContacts", StTextContacts(), m_contenu);
    LabelNotes = label("LabelNotes", StTextNotes(), m_contenu);
    LabelRapports = label("LabelRapports", StTextRapports(), m_contenu);

    BevButtAddEts = bouton("BevButtAddEts", QStringLiteral("+"), 10, Btn_Add_EtsPers_HT());
    BevButtDelEts = bouton("BevButtDelEts", QStringLiteral("-"), 10, Btn_Del_HT());
    BevButtAddPers = bouton("BevButtAddPers", QStringLiteral("+"), 10, Btn_Add_EtsPers_HT());
    BevButtDelPers = bouton("BevButtDelPers", QStringLiteral("-"), 10, Btn_Del_HT());
    BevButtAddRapp = bouton("BevButtAddRapp", QStringLiteral("+"), 10, Btn_Add_HT());
    BevButtDelRapp = bouton("BevButtDelRapp", QStringLiteral("-"), 10, Btn_Del_HT());
    BevButtEditRapp = bouton("BevButtEditRapp", QStringLiteral("✍"), 14, Btn_EditRapp_HT());
    BevButtDateRapp = bouton("BevButtDateRapp", QString(), 0, QString());
    BevButtDateRapp->hide();
    BevButtEnvEmail = bouton("BevButtEnvEmail", QStringLiteral("@"), 10, Btn_EnvEmail_HT());
    BevButtAddEvnt = bouton("BevButtAddEvnt", QStringLiteral("⧲"), 10, Btn_AddEvnt_HT());
    BevButtRevelFich = bouton("BevButtRevelFich", QStringLiteral("⊡"), 10, Btn_RevelFich_HT());
    BevButtSiteWeb = bouton("BevButtSiteWeb", QStringLiteral("@"), 10, Btn_SiteWeb_HT());

    // The focus rests here when no field or cell is being edited: it paints nothing. It is given
    // the focus, never reached by Tab.
    CanvFocus = new QWidget(m_contenu);
    CanvFocus->setObjectName(QStringLiteral("CanvFocus"));
    CanvFocus->setFocusPolicy(Qt::ClickFocus);
    CanvFocus->setAttribute(Qt::WA_TranslucentBackground);
    Ui::HorsLecteurs(CanvFocus);

    BevButtCopiPers = bouton("BevButtCopiPers", QStringLiteral("✎"), 0, Btn_CopiSel_HT());
    BevButtCopiEts = bouton("BevButtCopiEts", QStringLiteral("✎"), 0, Btn_CopiSel_HT());

    TimerFocus.setObjectName(QStringLiteral("TimerFocus"));
    TimerFocus.setSingleShot(true);
    TimerFocus.setInterval(10);

    BevButtFiChiAff = bouton("BevButtFiChiAff", QStringLiteral("€"), 10, Btn_FiChifAff_HT());
    BevButtCopiIdCode = bouton("BevButtCopiIdCode", QStringLiteral("✎"), 0, Btn_Copier_HT());
    BevButtFiAfWM = bouton("BevButtFiAfWM", QStringLiteral("⎈"), 10, Btn_AffWM_HT());

    // The variants of the buttons whose click reads Alt, also in their context menus (desktops
    // that keep Alt+click for moving windows never pass that click on).
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const QList<Ui::Variante> ajouter = {{Btn_Add_HT(), {}},
                                         {Var_AjouterPressePap(), Qt::AltModifier},
                                         {Var_LargeursDefaut(), ctrlAlt}};
    const QList<Ui::Variante> copier = {{Var_CopierSel(), {}},
                                        {Var_CopierDeux(), Qt::ControlModifier},
                                        {Var_CopierTabule(), Qt::AltModifier},
                                        {Var_CopierDeuxTabule(), ctrlAlt}};
    const struct
    {
        ModifierButton *b;
        QList<Ui::Variante> variantes;
    } menus[] = {
        {BevButtAddEts, ajouter},
        {BevButtAddPers, ajouter},
        {BevButtCopiEts, copier},
        {BevButtCopiPers, copier},
        {BevButtRevelFich, {{Var_MontrerFich(), {}}, {Var_Editeur(), Qt::AltModifier}}},
    };
    for (const auto &m : menus) {
        Ui::MenuVariantes(m.b, m.variantes);
        m.b->setToolTip(Ui::AvecMenuVariantes(m.b->toolTip()));
    }

    PoserControles(m_contenu, kPlacements, kNomsAccessibles);

    // Keyboard focus in reading order, row by row, from the resting place of the focus: Tab
    // from there goes to the first field, Shift+Tab to the last.
    Ui::KeyboardButtons(m_contenu);
    Ui::ChainTabOrder({CanvFocus,         TextFieldCodeClient, PopMenuType,      PopMenuRang,
                       BevButtRevelFich,  BevButtFiAfWM,       BevButtFiChiAff,  BevButtAddEvnt,
                       TextFieldSiteWeb,  BevButtSiteWeb,      TextFieldIdAcces, TextFieldCodeAcces,
                       BevButtCopiIdCode, TextAreaMarques,     BevButtCopiEts,   BevButtDelEts,
                       BevButtAddEts,     ListboxEts,          BevButtEnvEmail,  BevButtCopiPers,
                       BevButtDelPers,    BevButtAddPers,      ListboxPers,      TextAreaNotes,
                       BevButtDateRapp,   BevButtEditRapp,     BevButtDelRapp,   BevButtAddRapp,
                       TextAreaRappVis});
}

void WinFiche::ConnectControls()
{
    // The brands area is read-only: a click on it, or Space or Return while it has the focus,
    // chooses the record's brands in the brands window.
    WinMarques::BrancherZone(TextAreaMarques, m_liens);

    // Splitters: the press keeps where the label was grabbed, the drag moves the splitter by the
    // pointer's distance from there, the release redraws.
    const std::pair<SepLabel *, const char *> seps[] = {
        {StaticTextSepA, "SepA"}, {StaticTextSepB, "SepB"}, {StaticTextSepC, "SepC"}};
    for (const auto &[s, code] : seps) {
        const QString ceSep = QLatin1String(code);
        connect(s, &SepLabel::MouseDown, this, [this](int y) { m_sepOrgY = Ui::Clamp16(y); });
        connect(s, &SepLabel::MouseDrag, this,
                [this, ceSep](int y) { SeparFenetres(Ui::Clamp16(y - m_sepOrgY), ceSep); });
        connect(s, &SepLabel::MouseUp, this, [this] { update(); });
    }

    // Each button's action lives with the behaviour it belongs to: the lists (winfiche_listes.cpp),
    // the reports (winfiche_rapports.cpp), the record's outside world (winfiche_actions.cpp) and
    // the other windows reached from the record (winfiche_autres.cpp).
    const std::pair<SymbolButton *, void (WinFiche::*)(Qt::KeyboardModifiers)> actions[] = {
        {BevButtAddEts, &WinFiche::BevButtAddEts_Action},
        {BevButtDelEts, &WinFiche::BevButtDelEts_Action},
        {BevButtAddPers, &WinFiche::BevButtAddPers_Action},
        {BevButtDelPers, &WinFiche::BevButtDelPers_Action},
        {BevButtAddRapp, &WinFiche::BevButtAddRapp_Action},
        {BevButtDelRapp, &WinFiche::BevButtDelRapp_Action},
        {BevButtEditRapp, &WinFiche::BevButtEditRapp_Action},
        {BevButtDateRapp, &WinFiche::BevButtDateRapp_Action},
        {BevButtEnvEmail, &WinFiche::BevButtEnvEmail_Action},
        {BevButtAddEvnt, &WinFiche::BevButtAddEvnt_Action},
        {BevButtRevelFich, &WinFiche::BevButtRevelFich_Action},
        {BevButtSiteWeb, &WinFiche::BevButtSiteWeb_Action},
        {BevButtCopiPers, &WinFiche::BevButtCopiPers_Action},
        {BevButtCopiEts, &WinFiche::BevButtCopiEts_Action},
        {BevButtFiChiAff, &WinFiche::BevButtFiChiAff_Action},
        {BevButtCopiIdCode, &WinFiche::BevButtCopiIdCode_Action},
        {BevButtFiAfWM, &WinFiche::BevButtFiAfWM_Action}};
    for (const auto &[b, action] : actions)
        connect(b, &SymbolButton::Action, this, action);

    connect(&TimerFocus, &QTimer::timeout, this, &WinFiche::TimerFocus_Action);
    m_choixClavier = new Ui::ChoixClavier(this, &TimerFocus);
    connect(PushButtDebug, &QPushButton::clicked, this, [this] {
        if (!Ui::RefusedByBox(PushButtDebug))
            PushButtDebug_Action();
    });
    ConnecterEdition();
}

void WinFiche::Event_Open()
{
    App &app = theApp();

    // A geometry that does not lie wholly on the main screen's available area (a second screen
    // since removed, a damaged preferences file) is replaced as a whole.
    if (!CoordFicheValide(app.WficheCoord,
                          Ui::AvailableExtent(QSize(kCoordDefaut[2], kCoordDefaut[3]))))
        app.WficheCoord = kCoordDefaut;
    const WinCoord &c = app.WficheCoord;
    move(c[0], c[1]);
    resize(TailleFenetrePour(QSize(c[2], c[3])));
    // With its frame and menu bar, the window lies on the screen's available area, shrunk when it
    // is taller.
    Ui::FitOnScreen(*this);
    // The content and its controls are placed for the final height before the splitters are
    // restored (the window is not shown yet: its layout has not placed them).
    const QSize contenu = TailleContenuPour(size());
    m_contenu->setGeometry(QRect(QPoint(0, height() - contenu.height()), contenu));
    m_disposition->setGeometry(m_contenu->rect());

    SeparFenetres(Ui::Clamp16(app.StTxtSepC - StaticTextSepC->y()), QStringLiteral("SepC"));
    SeparFenetres(Ui::Clamp16(app.StTxtSepB - StaticTextSepB->y()), QStringLiteral("SepB"));
    SeparFenetres(Ui::Clamp16(app.StTxtSepA - StaticTextSepA->y()), QStringLiteral("SepA"));

    Ui::AffMasqHelpTag(this);
    // The help-tag store gives back the tips of the first record window of the run; a splitter's
    // tip is the height of its pane in this one.
    HelpTagsSep();

    m_defLargeColListEts = QLatin1String(kLargeColEtsDessin);
    if (const auto t = LargeColAcceptees(app.LargeColListEts, m_defLargeColListEts))
        ColumnWidths::Apply(ListboxEts->horizontalHeader(), *t);
    m_defLargeColListPers = QLatin1String(kLargeColPersDessin);
    if (const auto t = LargeColAcceptees(app.LargeColListPers, m_defLargeColListPers))
        ColumnWidths::Apply(ListboxPers->horizontalHeader(), *t);

    FairePopType(QString());
    InitFiche(false, false);
    Ouverte();
}

SepTops WinFiche::TopsSep() const
{
    return SepTops{StaticTextSepA->y(), StaticTextSepB->y(), StaticTextSepC->y()};
}

void WinFiche::SeparFenetres(int deltaY, const QString &ceSep)
{
    const SepMove m = RecordWindow::SeparFenetres(TopsSep(), m_contenu->height(), deltaY, ceSep);
    PlacerPanneaux(m.tops);
    HelpTagsSep();
}

void WinFiche::HelpTagsSep()
{
    if (!theApp().AffHelpTag)
        return;
    const PaneHeights h = HauteursPanneaux(TopsSep(), m_contenu->height());
    StaticTextSepA->setToolTip(QString::number(h.ets));
    StaticTextSepB->setToolTip(QString::number(h.pers));
    StaticTextSepC->setToolTip(QString::number(h.notes));
}

void WinFiche::PlacerPanneaux(const SepTops &t)
{
    // Below each splitter its label starts 11 lower, its buttons 12, its list or area 32; each
    // list or area ends 6 below the top of the splitter beneath it, the reports 21 above the
    // bottom edge.
    auto haut = [](QWidget *w, int top) { w->move(w->x(), top); };
    auto boite = [](QWidget *w, int top, int h) { w->setGeometry(w->x(), top, w->width(), h); };
    const int H = m_contenu->height();

    boite(ListboxEts, ListboxEts->y(), t.A + 6 - ListboxEts->y());
    haut(StaticTextSepA, t.A);
    haut(LabelContacts, t.A + 11);
    for (QWidget *b :
         {static_cast<QWidget *>(BevButtEnvEmail), static_cast<QWidget *>(BevButtCopiPers),
          static_cast<QWidget *>(BevButtDelPers), static_cast<QWidget *>(BevButtAddPers)})
        haut(b, t.A + 12);
    boite(ListboxPers, t.A + 32, t.B - t.A - 26);
    haut(StaticTextSepB, t.B);
    haut(LabelNotes, t.B + 11);
    boite(TextAreaNotes, t.B + 32, t.C - t.B - 26);
    haut(StaticTextSepC, t.C);
    haut(LabelRapports, t.C + 11);
    for (QWidget *b :
         {static_cast<QWidget *>(BevButtDateRapp), static_cast<QWidget *>(BevButtEditRapp),
          static_cast<QWidget *>(BevButtDelRapp), static_cast<QWidget *>(BevButtAddRapp)})
        haut(b, t.C + 12);
    boite(TextAreaRappVis, t.C + 32, H - t.C - 53);
}

bool WinFiche::eventFilter(QObject *watched, QEvent *e)
{
    // The content's layout has placed the controls for the new size (a layout acts before the
    // event filters); the splitter may now lie too low.
    if (watched == m_contenu && e->type() == QEvent::Resize)
        Event_Resized();
    return QMainWindow::eventFilter(watched, e);
}

void WinFiche::Event_Resized()
{
    const int d = Ui::Clamp16(m_contenu->height() - kSepCBas - StaticTextSepC->y());
    if (d < 0) {
        SeparFenetres(d, QStringLiteral("SepC"));
        update();
    }
}

void WinFiche::SauverEtatFenetre()
{
    App &app = theApp();
    app.LargeColListEts = ColumnWidths::Current(ListboxEts->horizontalHeader());
    app.LargeColListPers = ColumnWidths::Current(ListboxPers->horizontalHeader());
    const SepTops t = TopsSep();
    app.StTxtSepA = t.A;
    app.StTxtSepB = t.B;
    app.StTxtSepC = t.C;
}

bool WinFiche::QuestionFermeture()
{
    // The keys of the key press that closed the window, else those held at this moment (the
    // close box, a menu command).
    const Qt::KeyboardModifiers held = m_modsFermeture.value_or(Ui::TouchesTenues());
    return FermFiche(held.testFlag(Qt::ShiftModifier));
}

void WinFiche::SauverFermeture(Fermeture f)
{
    if (f == Fermeture::Demandee)
        SauverEtatFenetre();
    else
        FermFiche(false); // nobody answers (SansQuestion): everything typed is stored
}

WinCoord *WinFiche::CoordFenetre(Fermeture f)
{
    return f == Fermeture::Demandee ? &theApp().WficheCoord : nullptr;
}

QRect WinFiche::GeometrieSauvee() const
{
    return {pos(), TailleContenuPour(size())};
}

void WinFiche::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape
        || (e->key() == Qt::Key_W && (e->modifiers() & Qt::ControlModifier))) {
        m_modsFermeture = e->modifiers();
        close();
        m_modsFermeture.reset();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void WinFiche::TimerFocus_Action()
{
    CanvFocus->setFocus(Qt::OtherFocusReason);
}

void WinFiche::DemarrerTimerFocus()
{
    m_choixClavier->Demarrer();
}

void WinFiche::PushButtDebug_Action()
{
    const QTextCursor c = TextAreaRappVis->textCursor();
    Fncts::MsgBox(QStringLiteral("NoFiche = ") + QString::number(NoFiche) + u'\n'
                  + QStringLiteral("TextAreaRappVis.SelStart = ")
                  + QString::number(c.selectionStart()) + u'\n'
                  + QStringLiteral("TextAreaRappVis.SelLength = ")
                  + QString::number(c.selectionEnd() - c.selectionStart()));
}
