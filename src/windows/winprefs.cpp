#include "windows/winprefs.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "session/autresfenetres.h"
#include "session/donneessession.h"
#include "ui/dialogs.h"
#include "ui/edgelocklayout.h"
#include "ui/flecheshautbas.h"
#include "ui/helptags.h"
#include "ui/keyboard.h"
#include "ui/labelcliquable.h"
#include "ui/menuvariantes.h"
#include "ui/modifierbutton.h"
#include "ui/overlay.h"
#include "ui/polices.h"
#include "ui/uihelpers.h"
#include "windows/commandesprincipale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Localisation;

namespace {

constexpr QSize kTaille(440, 544);

// The lines of a catalogue text, whatever its line ends (the date orders are CR-separated, the
// total positions LF-separated).
QStringList Lignes(QString texte)
{
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(u'\r', u'\n');
    return texte.split(u'\n');
}

// The path text of a folder as the window shows it and hands it over: absolute, final "/".
QString TexteDossier(const QString &item)
{
    return item.isEmpty() ? QString() : Fncts::AbsPath_f(item, true);
}

} // namespace

// ---- WinPrefs: building ------------------------------------------------------------------------

PrefsOk::Taches WinPrefs::Montrer(const LiensSession &liens, QWidget *parent)
{
    if (WinPrefs *w = Existing()) { // already up (it is modal: only reachable from itself)
        w->raise();
        w->activateWindow();
        return {};
    }
    // Once the window has closed and its tasks have started, the keyboard goes back to its owner
    // (after the job they run, which turns the owner's controls off meanwhile).
    Ui::KeyboardBack retour(parent);
    PrefsOk::Taches taches;
    {
        WinPrefs w(liens, parent);
        w.exec();
        taches = w.Taches;
    }
    // The window is gone and the commands are back: the main window now takes the busy state
    // of the job.
    if (!taches.rienAFaire()) {
        if (Fncts::ArretUrg.load()) {
            Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors.\n"
                                         "WinPrefs.CancelClose, ArretUrg should be False."));
            Fncts::ArretUrg = false;
        }
        CommandesPrincipale::Installee().LancerTaches(taches);
    }
    return taches;
}

QPoint WinPrefs::Placement(const QRect &fenetreMain, const QSize &taille, const QRect &ecran)
{
    // Kept on the screen the same way in both directions: never before the screen's start, and
    // then never past its end, so on a screen too small the buttons at the bottom right stay
    // reachable.
    auto garder = [](double v, int debut, int longueurEcran, int longueur) {
        v = std::max(double(debut), v);
        v = std::min(v, double(debut) + double(longueurEcran) - double(longueur));
        return int(std::trunc(v));
    };
    const double x =
        double(fenetreMain.x()) + (double(fenetreMain.width()) - double(taille.width())) / 2.0;
    const double y = double(fenetreMain.y()) + 30.0;
    return {garder(x, ecran.x(), ecran.width(), taille.width()),
            garder(y, ecran.y(), ecran.height(), taille.height())};
}

WinPrefs::WinPrefs(const LiensSession &liens, QWidget *parent)
    : Fenetre(parent),
      m_liens(liens)
{
    setObjectName(QStringLiteral("WinPrefs"));
    setWindowTitle(WinPref_Title());
    setFixedSize(kTaille);
    // A movable modal dialog without close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    CreateControls();
}

WinPrefs::~WinPrefs() = default;

void WinPrefs::CreateControls()
{
    auto *lay = new Ui::EdgeLockLayout(kTaille, kTaille, this);
    const Ui::EdgeLocks gh{true, true, false, false}; // left, top
    const Ui::EdgeLocks ghd{true, true, true, false}; // left, top, right
    const Ui::EdgeLocks hd{false, true, true, false}; // top, right
    const Ui::EdgeLocks db{false, false, true, true}; // right, bottom
    auto placer = [lay](QWidget *w, const char *nom, QRect r, Ui::EdgeLocks l) {
        w->setObjectName(QString::fromLatin1(nom));
        lay->addWidget(w, r, l);
    };
    auto caseACocher = [this, &placer](QCheckBox *&c, const char *nom, const QString &texte,
                                       int top) {
        c = new QCheckBox(texte, this);
        placer(c, nom, {20, top, 400, 20}, {true, true, true, false});
    };

    StTextPathDossBtn = new QLabel(StTxtPathDossBdD(), this);
    placer(StTextPathDossBtn, "StTextPathDossBtn", {20, 20, 180, 20}, gh);

    StTextDossBdDPath = new QLabel(QStringLiteral("1ère ligne\r\n2ème ligne\r\n3ème ligne"), this);
    placer(StTextDossBdDPath, "StTextDossBdDPath", {60, 44, 360, 52}, ghd);
    Ui::TaillePolice(StTextDossBdDPath, 12);
    StTextDossBdDPath->setWordWrap(true);
    StTextDossBdDPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StTextDossBdDPath->setTextFormat(Qt::PlainText);
    StTextDossBdDPath->setAccessibleDescription(AccPref_StTextDossBdDPath());

    caseACocher(CheckBoxAutoUpdt, "CheckBoxAutoUpdt", Pref_ChBoxAutoUpdt(), 459);

    PushButt_ChoiDossBdD = new ModifierButton(Btn_ChoisirDoss(), this);
    placer(PushButt_ChoiDossBdD, "PushButt_ChoiDossBdD", {209, 20, 130, 20}, gh);
    PushButt_ChoiDossBdD->setToolTip(Ui::AvecMenuVariantes(Btn_ChDossWpref_HT()));
    Ui::MenuVariantes(PushButt_ChoiDossBdD,
                      {{Btn_ChoisirDoss(), {}}, {Var_MontrerDoss(), Qt::AltModifier}});

    PushButtAnnuler = new QPushButton(Btn_Annuler(), this);
    placer(PushButtAnnuler, "PushButtAnnuler", {239, 504, 100, 20}, db);
    PushButtAnnuler->setAutoDefault(false);

    PushButtOk = new QPushButton(Btn_Ok(), this);
    placer(PushButtOk, "PushButtOk", {351, 504, 69, 20}, db);
    PushButtOk->setDefault(true);

    caseACocher(CheckBoxFermCalClic, "CheckBoxFermCalClic", ChBoxFermCalClic(), 139);
    CheckBoxFermCalClic->setToolTip(ChBoxFermCalClic_HT());

    PopupFDate = new QComboBox(this);
    placer(PopupFDate, "PopupFDate", {250, 107, 170, 20}, hd);
    PopupFDate->addItems(Lignes(PopFDate()));
    PopupFDate->setAccessibleName(AccPref_PopupFDate());

    LabelFormatDate = new QLabel(Pref_StTextFormatDate(), this);
    placer(LabelFormatDate, "LabelFormatDate", {20, 107, 224, 20}, hd);
    LabelFormatDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelFormatDate->setBuddy(PopupFDate);

    caseACocher(CheckBoxSfx, "CheckBoxSfx", ChBoxSfx(), 395);
    caseACocher(CheckBoxAffHlpTg, "CheckBoxAffHlpTg", ChBoxAffHlpTg(), 427);

    // The five type fields and their label, interleaved as they are created.
    const int gauches[5] = {92, 142, 194, 246, 298};
    auto champType = [&](int k) {
        auto *t = new QLineEdit(this);
        placer(t, "TextFieldDiffTypes", {gauches[k], 170, 40, 22}, gh);
        Ui::SetCtrlIndex(t, k);
        t->setAccessibleName(AccPref_TextFieldDiffTypes().arg(k + 1));
        connect(t, &QLineEdit::textChanged, this, [this, k] { TextFieldDiffTypes_TextChange(k); });
        TextFieldDiffTypes[size_t(k)] = t;
    };
    champType(0);
    LabelDiffTypes = new Ui::LabelCliquable(StTextDiffTypes(), this);
    placer(LabelDiffTypes, "LabelDiffTypes", {20, 171, 60, 20}, gh);
    LabelDiffTypes->setToolTip(Ui::AvecMenuVariantes(StTextDiffTypes_HT()));
    for (int k = 1; k < 5; ++k)
        champType(k);

    LabelPlignHtAcs = new Ui::LabelCliquable(StTextPlignHtAcs(), this);
    placer(LabelPlignHtAcs, "LabelPlignHtAcs", {20, 235, 339, 20}, gh);
    LabelPlignHtAcs->setToolTip(
        Ui::AvecMenuVariantes(StTextPlignHtAcs_HT() + u'\n' + StTextPlignHtAcs_Alt_HT()));
    // Either label's Alt-click puts the default record types back (never the line count); its
    // context menu offers it too (desktops that keep Alt+click for moving windows never pass that
    // click on). Beside the types the item speaks of their values; beside the line count it names
    // the types.
    const std::pair<Ui::LabelCliquable *, QString> remises[] = {
        {LabelDiffTypes, Var_ValeursDefaut()},
        {LabelPlignHtAcs, Var_TypesDefaut()},
    };
    for (const auto &[l, libelle] : remises) {
        connect(l, &Ui::LabelCliquable::clic, this, [this](Qt::KeyboardModifiers touches) {
            if (touches & Qt::AltModifier)
                LabelDiffTypes_AltClic();
        });
        Ui::MenuVariantes(l, {{libelle, Qt::AltModifier}});
        l->setFocusPolicy(Qt::TabFocus); // Tab reaches it, for the Menu key and Shift+F10
    }

    TextFieldHtAcs = new QLineEdit(QStringLiteral("99"), this);
    placer(TextFieldHtAcs, "TextFieldHtAcs", {366, 234, 40, 22}, hd);
    TextFieldHtAcs->setAlignment(Qt::AlignRight);
    TextFieldHtAcs->setAccessibleName(AccPref_TextFieldHtAcs());
    connect(TextFieldHtAcs, &QLineEdit::textChanged, this, &WinPrefs::TextFieldHtAcs_TextChange);

    UpDwnArrHtAcs = new Ui::FlechesHautBas(QStringLiteral("UpDwnArrHtAcs"), AccPref_LigneDePlus(),
                                           AccPref_LigneDeMoins(), this);
    placer(UpDwnArrHtAcs, "UpDwnArrHtAcs", {407, 234, 13, 23}, hd);
    UpDwnArrHtAcs->setAccessibleName(AccPref_UpDwnArrHtAcs());
    connect(UpDwnArrHtAcs, &Ui::FlechesHautBas::Up, this, &WinPrefs::UpDwnArrHtAcs_Up);
    connect(UpDwnArrHtAcs, &Ui::FlechesHautBas::Down, this, &WinPrefs::UpDwnArrHtAcs_Down);

    LabBlockUI = Ui::InstallLabBlockUI(this);

    LabelPosTotChiAff = new QLabel(Pref_StTextPosTotChiAff(), this);
    placer(LabelPosTotChiAff, "LabelPosTotChiAff", {20, 267, 260, 20}, hd);
    LabelPosTotChiAff->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PopupPosTotChiAff = new QComboBox(this);
    placer(PopupPosTotChiAff, "PopupPosTotChiAff", {286, 267, 134, 20}, hd);
    PopupPosTotChiAff->addItems(Lignes(PopPosTotChiAff()));
    PopupPosTotChiAff->setAccessibleName(AccPref_PopupPosTotChiAff());
    LabelPosTotChiAff->setBuddy(PopupPosTotChiAff);

    caseACocher(CheckBoxAffVaNul, "CheckBoxAffVaNul", ChBoxAffValNul(), 299);
    caseACocher(CheckBoxPasEspTel, "CheckBoxPasEspTel", ChBoxPasEspTel(), 331);

    const QString legendes[2] = {QStringLiteral("\" \""), QStringLiteral("% *")};
    const QString bulles[2] = {RdButtCherchTypA_HT(), RdButtCherchTypB_HT()};
    // A screen reader would read the bare symbols of the captions: each button is named by the
    // label beside it and what its symbols do in a search.
    const QString noms[2] = {AccPref_RdButtCherchTypA(), AccPref_RdButtCherchTypB()};
    const int gauchesRad[2] = {178, 236};
    for (int k = 0; k < 2; ++k) {
        auto *r = new QRadioButton(legendes[k], this);
        placer(r, "RadButtCherchTyp", {gauchesRad[k], 204, 50, 20}, gh);
        Ui::SetCtrlIndex(r, k);
        r->setToolTip(bulles[k]);
        r->setAccessibleName(noms[k]);
        RadButtCherchTyp[size_t(k)] = r;
    }
    RadButtCherchTyp[0]->setChecked(true);

    StTextCherchTyp = new QLabel(StTextChercheType(), this);
    placer(StTextCherchTyp, "StTextCherchTyp", {20, 204, 150, 20}, gh);

    caseACocher(CheckBoxCopPremEmail, "CheckBoxCopPremEmail", ChBoxCopPremEmail(), 363);
    CheckBoxCopPremEmail->setToolTip(ChBoxCopPremEmail_HT());

    // Keyboard focus in reading order, row by row.
    Ui::KeyboardButtons(this);
    Ui::ChainTabOrder({PushButt_ChoiDossBdD,  PopupFDate,
                       CheckBoxFermCalClic,   LabelDiffTypes,
                       TextFieldDiffTypes[0], TextFieldDiffTypes[1],
                       TextFieldDiffTypes[2], TextFieldDiffTypes[3],
                       TextFieldDiffTypes[4], RadButtCherchTyp[0],
                       RadButtCherchTyp[1],   LabelPlignHtAcs,
                       TextFieldHtAcs,        UpDwnArrHtAcs->Haut,
                       UpDwnArrHtAcs->Bas,    PopupPosTotChiAff,
                       CheckBoxAffVaNul,      CheckBoxPasEspTel,
                       CheckBoxCopPremEmail,  CheckBoxSfx,
                       CheckBoxAffHlpTg,      CheckBoxAutoUpdt,
                       PushButtAnnuler,       PushButtOk});

    connect(PushButt_ChoiDossBdD, &ModifierButton::Action, this,
            &WinPrefs::PushButt_ChoiDossBdD_Action);
    connect(PushButtAnnuler, &QPushButton::clicked, this, &WinPrefs::PushButtAnnuler_Action);
    connect(PushButtOk, &QPushButton::clicked, this, &WinPrefs::PushButtOk_Action);
    connect(CheckBoxAffHlpTg, &QCheckBox::clicked, this, &WinPrefs::CheckBoxAffHlpTg_Action);
}

// ---- opening and closing --------------------------------------------------------------------------

void WinPrefs::Event_Open()
{
    const App &app = theApp();
    Fncts::DecPosCtrl(this);
    for (QWidget *b : {static_cast<QWidget *>(PushButtAnnuler), static_cast<QWidget *>(PushButtOk),
                       static_cast<QWidget *>(PushButt_ChoiDossBdD)})
        Ui::TaillePolice(b, 12);

    const QScreen *ecran = QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(QPoint(0, 0), kTaille);
    // Without a main window (a null place) the dialog opens over its parent, else mid-screen.
    QRect main = CommandesPrincipale::Installee().Place();
    if (main.isNull() && parentWidget())
        main = parentWidget()->window()->geometry();
    else if (main.isNull())
        main = QRect(zone.x(), zone.y() - 30 + (zone.height() - kTaille.height()) / 2, zone.width(),
                     0);
    setGeometry(QRect(Placement(main, kTaille, zone), kTaille));

    DrapMovableModal = true;

    TampDossBdD = Fncts::MemeItem(app.DossBdD);
    StTextDossBdDPath->setText(
        Fncts::PasNil_Existe_Alias(app.DossBdD, true) ? TexteDossier(TampDossBdD) : Txt_Attente());
    // The settings always hold values in range; a file edited by hand could still give more.
    PopupFDate->setCurrentIndex(std::clamp(app.NoFormDate, 0, int(PopupFDate->count()) - 1));
    CheckBoxFermCalClic->setChecked(app.FermCalClic);
    for (int k = 0; k < 5; ++k)
        TextFieldDiffTypes[size_t(k)]->setText(k < app.DiffTypes.size() ? app.DiffTypes.at(k)
                                                                        : QString());
    RadButtCherchTyp[app.FiltrChJocker ? 1 : 0]->setChecked(true);
    TextFieldHtAcs->setText(QString::number(app.NbLignHtAcs));
    PopupPosTotChiAff->setCurrentIndex(
        std::clamp(app.PosTotChiAff, 0, int(PopupPosTotChiAff->count()) - 1));
    CheckBoxAffVaNul->setChecked(!app.MasqValNul);
    CheckBoxPasEspTel->setChecked(app.PasEspTel);
    CheckBoxCopPremEmail->setChecked(app.CopPremEmail);
    CheckBoxSfx->setChecked(app.Sfx);
    CheckBoxAffHlpTg->setChecked(app.AffHelpTag);
    CheckBoxAutoUpdt->setChecked(app.AutoCheckUpdt);
    // Like every window, this one follows the help-tag setting from its opening.
    Ui::AffMasqHelpTag(this);
}

void WinPrefs::showEvent(QShowEvent *e)
{
    if (m_refus.Prendre(*this) && !m_ouverte) {
        m_ouverte = true;
        Event_Open();
    }
    QDialog::showEvent(e);
}

void WinPrefs::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Minimised, the window is still up and waits: the commands come back only when it really
    // hides.
    m_refus.Rendre(*this);
}

void WinPrefs::reject()
{
    PushButtAnnuler_Action();
}

void WinPrefs::Fermer()
{
    DrapMovableModal = false;
    FermetureDecidee();
    done(QDialog::Accepted);
}

// ---- controls ---------------------------------------------------------------------------------------

void WinPrefs::PushButt_ChoiDossBdD_Action(Qt::KeyboardModifiers mods)
{
    if (mods & Qt::AltModifier) {
        // The folder itself is opened: a file manager here cannot point at one item inside its
        // parent, and the user wants to see the database's files.
        if (Fncts::PasNil_Existe_Alias(TampDossBdD, true))
            Fncts::ShowURL(QUrl::fromLocalFile(Fncts::GetTargetItem_f(TampDossBdD)).toString());
        else
            Fncts::Beep();
        return;
    }
    const QString choisi = Fncts::MyDialogFolder(TampDossBdD, Txt_SelectDossBdD());
    if (choisi.isEmpty())
        return;
    TampDossBdD = Fncts::MemeItem(choisi);
    StTextDossBdDPath->setText(TexteDossier(TampDossBdD));
}

void WinPrefs::PushButtAnnuler_Action()
{
    Taches = PrefsOk::Taches{};
    Fermer();
}

void WinPrefs::CheckBoxAffHlpTg_Action()
{
    // Only this window previews the choice; OK stores it.
    App &app = theApp();
    const bool garde = app.AffHelpTag;
    app.AffHelpTag = CheckBoxAffHlpTg->isChecked();
    Ui::AffMasqHelpTag(this);
    app.AffHelpTag = garde;
}

void WinPrefs::TextFieldDiffTypes_TextChange(int index)
{
    QLineEdit *t = TextFieldDiffTypes[size_t(index)];
    if (!t)
        return;
    const QString net =
        Fncts::PurgeTexte(t->text(), 3, QStringLiteral("\t "), QString(), false, true);
    if (net == t->text())
        return;
    Fncts::Beep();
    const int pos = std::min(t->cursorPosition(), int(net.size()));
    t->setText(net); // the second run finds nothing to clean
    t->setCursorPosition(pos);
}

void WinPrefs::LabelDiffTypes_AltClic()
{
    const QStringList defaut = Txt_DefDiffTypes().split(u'\t');
    for (int k = 0; k < 5; ++k)
        TextFieldDiffTypes[size_t(k)]->setText(defaut.value(k));
}

void WinPrefs::TextFieldHtAcs_TextChange()
{
    bool refuse = false;
    const QString net =
        PrefsOk::TexteLignesHtAcs(TextFieldHtAcs->text(), theApp().NbLignHtAcs, &refuse);
    if (refuse)
        Fncts::Beep();
    if (net != TextFieldHtAcs->text())
        TextFieldHtAcs->setText(net);
}

void WinPrefs::PasLignes(int pas)
{
    const int n = PrefsOk::NombreDebut(TextFieldHtAcs->text()) + pas;
    if (n < 0 || n > 99) {
        Fncts::Beep();
        return;
    }
    TextFieldHtAcs->setText(QString::number(n));
}

void WinPrefs::UpDwnArrHtAcs_Down()
{
    PasLignes(-1);
}

void WinPrefs::UpDwnArrHtAcs_Up()
{
    PasLignes(1);
}

// ---- OK ---------------------------------------------------------------------------------------------

void WinPrefs::PushButtOk_Action()
{
    App &app = theApp();
    // The windows that show what changes follow the session's signals; the record window is
    // reached through its interface.
    CommandesFiche &fiche = *m_liens.fenetres.fiche;
    const auto ficheOuverte = [&fiche] { return fiche.Ouverte(); };

    // A report being edited goes into its record first, as every close of the record window
    // does: the date order or the folder may change under it.
    m_liens.donnees.FinirEditionRapport();

    // 1. Database folder.
    const QString choisi = TexteDossier(TampDossBdD);
    bool dossierPris = false;
    switch (PrefsOk::DecisionDossier(choisi, Fncts::PasNil_Existe_Alias(TampDossBdD, true),
                                     app.DossBdD)) {
    case PrefsOk::ChoixDossier::Aucun:
        break;
    case PrefsOk::ChoixDossier::Pris:
        dossierPris = true;
        break;
    case PrefsOk::ChoixDossier::Question:
        Fncts::Beep();
        dossierPris = Fncts::MyDialogBox(Txt_AppReInit(), QString(), Btn_ReInit(), Btn_Annuler(),
                                         QString(), 1)
                      == 1;
        break;
    }
    // The record shown is stored into the folder it came from before anything changes; a user
    // who stays on it keeps the old folder.
    if (dossierPris && ficheOuverte() && fiche.Stocker())
        dossierPris = false;
    // Two copies of the program on one folder would each write over the other's files.
    if (dossierPris && !CommandesPrincipale::Installee().TenirDossier(choisi))
        dossierPris = false;

    // 2. Date order: the settings take it at once; the job converts the stored records.
    const int ancienFormat = app.NoFormDate;
    const int nouveauFormat =
        PopupFDate->currentIndex() < 0 ? ancienFormat : PopupFDate->currentIndex();
    if (nouveauFormat != ancienFormat)
        m_liens.donnees.ChangerOrdreDates(nouveauFormat);

    // 3.
    app.FermCalClic = CheckBoxFermCalClic->isChecked();

    // 4. Record types.
    QStringList champs;
    for (QLineEdit *t : TextFieldDiffTypes)
        champs.append(t->text());
    const QStringList nettoyes = app.CtrlDiffTypes(champs.join(u'\t'));
    PrefsOk::PairesTypes paires;
    switch (PrefsOk::DecisionTypes(nettoyes, app.DiffTypes)) {
    case PrefsOk::ChgtTypes::Invalides:
        Fncts::Beep();
        Fncts::MyDialogBox(Txt_ErrDiffTypes(), QString(), Btn_Ok(), QString(), QString(), 1);
        break;
    case PrefsOk::ChgtTypes::Inchanges:
        break;
    case PrefsOk::ChgtTypes::AConfirmer:
        Fncts::Beep();
        if (Fncts::MyDialogBox(Txt_AttDiffTypes(), QString(), Btn_Modifier(), Btn_NePasModifier(),
                               QString(), 0)
            == 1) {
            const QStringList anciens = app.DiffTypes;
            if (anciens.isEmpty())
                Fncts::MsgBox(QStringLiteral(
                    "Error ! Please contact the authors, PushButtOk :\nTabAncTypes is empty !"));
            paires = m_liens.donnees.ChangerTypesFiche(nettoyes);
        }
        break;
    }

    // 5. The simple settings.
    app.FiltrChJocker = RadButtCherchTyp[1]->isChecked();
    app.NbLignHtAcs = std::clamp(PrefsOk::NombreDebut(TextFieldHtAcs->text()), 0, 99);
    app.PosTotChiAff = std::max(0, PopupPosTotChiAff->currentIndex());
    app.MasqValNul = !CheckBoxAffVaNul->isChecked();
    app.PasEspTel = CheckBoxPasEspTel->isChecked();
    app.CopPremEmail = CheckBoxCopPremEmail->isChecked();
    app.Sfx = CheckBoxSfx->isChecked();

    // 6. Help tags: the other windows follow only a real change.
    if (CheckBoxAffHlpTg->isChecked() != app.AffHelpTag)
        m_liens.donnees.ChangerHelpTags(CheckBoxAffHlpTg->isChecked());

    // 7.
    app.AutoCheckUpdt = CheckBoxAutoUpdt->isChecked();
    Taches = PrefsOk::FaireTaches(dossierPris, choisi, ancienFormat, nouveauFormat, paires);
    Fermer();
}
