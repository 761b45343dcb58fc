#pragma once
// The preferences window WinPrefs: a fixed-size modal dialog that shows every user setting,
// lets the user change them, and at OK stores them all at once and hands what touches every
// record (a new date order, renamed record types, a new database folder) to the preference-change
// job as the two task strings of PrefsOk (src/common/prefsok.h).
//
// The controls only change the window; the settings change at OK. Only OK and Cancel close it:
// any other close request (the window system's, a quit) is refused with a beep while it is up.
// Commands are refused from the moment it shows until it hides (Ui::RefusCommandes), minimised
// too, so every way out gives them back; the menus follow.
//
// The window is given the session's links when it is made (LiensSession). It reaches the main
// and record windows only through their command interfaces (CommandesPrincipale, AutresFenetres),
// installed at start-up (src/app/fenetres.cpp), and makes what its OK changed through the data's
// change methods (DonneesSession), which tell the other windows. Main thread only.

#include "common/prefsok.h"
#include "session/lienssession.h"
#include "ui/fenetre.h"
#include "ui/flecheshautbas.h"
#include "ui/refuscommandes.h"

#include <QDialog>
#include <QLabel>
#include <QRect>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ModifierButton;

namespace Ui {
class LabBlockUI;
class LabelCliquable;
} // namespace Ui

class WinPrefs : public Ui::Fenetre<WinPrefs, QDialog>
{
    Q_OBJECT
public:
    // Shows a fresh window modally over parent and returns once it has closed; then hands the
    // task strings over (CommandesPrincipale::LancerTaches) when OK left something to do. Answers the task
    // strings ("\t\t" twice after Cancel or when nothing is to do).
    static PrefsOk::Taches Montrer(const LiensSession &liens, QWidget *parent = nullptr);

    // Where the window opens: centred under the main window's top (30 below it), then kept on
    // the screen horizontally and vertically alike: never before the screen's start, then never
    // past its end, so that on a screen smaller than the window its bottom right (Cancel, OK)
    // stays reachable.
    static QPoint Placement(const QRect &fenetreMain, const QSize &taille, const QRect &ecran);

    explicit WinPrefs(const LiensSession &liens, QWidget *parent = nullptr);
    ~WinPrefs() override;

    // ---- controls, in creation order
    QLabel *StTextPathDossBtn = nullptr;
    QLabel *StTextDossBdDPath = nullptr;
    QCheckBox *CheckBoxAutoUpdt = nullptr;
    ModifierButton *PushButt_ChoiDossBdD = nullptr;
    QPushButton *PushButtAnnuler = nullptr;
    QPushButton *PushButtOk = nullptr;
    QCheckBox *CheckBoxFermCalClic = nullptr;
    QComboBox *PopupFDate = nullptr;
    QLabel *LabelFormatDate = nullptr;
    QCheckBox *CheckBoxSfx = nullptr;
    QCheckBox *CheckBoxAffHlpTg = nullptr;
    std::array<QLineEdit *, 5> TextFieldDiffTypes{};
    Ui::LabelCliquable *LabelDiffTypes = nullptr;
    Ui::LabelCliquable *LabelPlignHtAcs = nullptr;
    QLineEdit *TextFieldHtAcs = nullptr;
    Ui::FlechesHautBas *UpDwnArrHtAcs = nullptr;
    Ui::LabBlockUI *LabBlockUI = nullptr;
    QLabel *LabelPosTotChiAff = nullptr;
    QComboBox *PopupPosTotChiAff = nullptr;
    QCheckBox *CheckBoxAffVaNul = nullptr;
    QCheckBox *CheckBoxPasEspTel = nullptr;
    std::array<QRadioButton *, 2> RadButtCherchTyp{};
    QLabel *StTextCherchTyp = nullptr;
    QCheckBox *CheckBoxCopPremEmail = nullptr;

    // The candidate database folder (a path text ending in "/", "" for none).
    QString TampDossBdD;
    // True while only OK and Cancel may close the window.
    bool DrapMovableModal = false;
    // What OK or Cancel left for the preference-change job.
    PrefsOk::Taches Taches;

    // ---- handlers
    void PushButt_ChoiDossBdD_Action(Qt::KeyboardModifiers mods);
    void PushButtAnnuler_Action();
    void PushButtOk_Action();
    void CheckBoxAffHlpTg_Action();
    void TextFieldDiffTypes_TextChange(int index);
    void LabelDiffTypes_AltClic();
    void TextFieldHtAcs_TextChange();
    void UpDwnArrHtAcs_Down();
    void UpDwnArrHtAcs_Up();

    // Fills the controls from the settings (the window's opening does it once).
    void Event_Open();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // Escape presses Cancel.
    void reject() override;
    // Only OK and Cancel close this window: any other close request beeps while it is up.
    bool FermetureTenue() const override { return DrapMovableModal; }

private:
    void CreateControls();
    void Fermer();
    void PasLignes(int pas);

    LiensSession m_liens;
    Ui::RefusCommandes m_refus; // the commands refused while it is up, the menus following
    bool m_ouverte = false;
};
