#pragma once
// The date picker: a small modal window showing one month as a grid of day buttons, with month
// and year selectors, four date buttons, and the hour, minute and second of the date below it.
// The hour field has the keyboard at the opening, its text selected. The grid is one stop of Tab,
// on the day proposed, drawn framed while it has the keyboard: the arrows move the framed day
// (across months), Page Up and Page Down show the month before or after, Space chooses the framed
// day as a click does, Return or Enter chooses it and closes the picker, Escape cancels.
// Its state lives in Calend::Etat (calendcore.h); the window mirrors that state into its controls
// and feeds it the user's actions. Each GetDate builds a fresh window and returns once it has
// closed. Main thread.

#include "store/dates.h"
#include "ui/fenetre.h"
#include "ui/flecheshautbas.h"
#include "windows/calendcore.h"

#include <QDialog>
#include <QPoint>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class ModifierButton;

namespace Ui {
class EdgeLockLayout;
}

class WinCalend : public Ui::Fenetre<WinCalend, QDialog>
{
    Q_OBJECT
public:
    // Lets the user choose a date and a time of day, starting from propose; the window's top-left
    // corner goes to position (global coordinates), kept on the main screen. fermerAuClic: a click
    // on a day chooses it and closes the picker (Shift inverts it). Answers the chosen date and
    // time, or nothing when the user cancelled. Modal: returns once the window has closed.
    static std::optional<DateHeure> GetDate(const DateHeure &propose, bool fermerAuClic,
                                            QPoint position, QWidget *parent = nullptr);

    // Tests answer in the picker's place: while set, GetDate calls it instead of showing a window.
    static std::function<std::optional<DateHeure>(const DateHeure &propose)> Remplacant;

    ~WinCalend() override;

    // Designed size of the window's content (the window cannot be resized). The window is made
    // wider when its title would not fit in its title bar, the content centred in it.
    static constexpr int kLargeur = 212;
    static constexpr int kHauteur = 262;

    // Controls, in creation order. Array elements are named after their array with their index
    // appended ("BevButDateJ0" to "BevButDateJ36").
    QComboBox *PopupMonth = nullptr;
    QComboBox *PopupYear = nullptr;
    std::array<ModifierButton *, Calend::kNbBoutonsJour> BevButDateJ{};
    QPushButton *PushBtbMoisSuiv = nullptr;
    QPushButton *PushBtnMoisPrec = nullptr;
    QPushButton *PushBtnDateDef = nullptr;
    std::array<QLabel *, 7> StaticTextJ{};
    QPushButton *PushBtnAnnul = nullptr;
    QPushButton *PushBtnDateCour = nullptr;
    Ui::FlechesHautBas *UpDwnArrHrMnSc = nullptr;
    std::array<QLineEdit *, 3> TextFieldHrMnSc{};
    QTimer TimerHrMnSc;
    QPushButton *PushBtnValid = nullptr;

    // What the picker holds now (the month shown, the selection, the time fields).
    const Calend::Etat &EtatCalend() const { return m_etat; }
    // The date GetDate answers once the window has closed: nothing after Cancel.
    const std::optional<DateHeure> &DateRet() const { return m_dateRet; }

protected:
    // Escape presses "X".
    void reject() override;
    // Only the picker's own buttons close it: any other close request beeps while it is up.
    bool FermetureTenue() const override { return m_drapMovableModal; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WinCalend(const DateHeure &propose, bool fermerAuClic, QWidget *parent);

    void CreateControls();
    void Event_Open();
    // The selectors, the year list and the day buttons from the state.
    void RedessCalend();
    // The three time fields from the state; the focused field's text selected.
    void RedessHrMnSc();
    // The timer follows the time fields' state.
    void SuivreTimer(bool relancer);
    void SelectionnerChamp(int field);
    void FermeFentr();
    // The framed day becomes the selected one when its month is shown.
    void CadrerSelection();
    // The day button framed now.
    ModifierButton *JourCadre() const;
    // A key pressed on a day button: true when the grid took it.
    bool ToucheJour(const QKeyEvent *e);
    // The day that has the keyboard drawn framed, as after a Tab (and every control of the window
    // after it).
    void MontrerCadre(QWidget *jour);

    void PopupMonth_Change(int row);
    void PopupYear_Change(int row);
    void BevButDateJ_Action(int index, Qt::KeyboardModifiers mods);
    void PushBtbMoisSuiv_Action();
    void PushBtnMoisPrec_Action();
    void PushBtnDateDef_Action();
    void PushBtnAnnul_Action();
    void PushBtnDateCour_Action();
    void UpDwnArrHrMnSc_Up();
    void UpDwnArrHrMnSc_Down();
    void TextFieldHrMnSc_GotFocus(int index);
    void TextFieldHrMnSc_TextEdited(int index, const QString &text);
    void TextFieldHrMnSc_LostFocus(int index);
    void TimerHrMnSc_Action();
    void PushBtnValid_Action();

    Calend::Etat m_etat;
    std::optional<DateHeure> m_dateRet;
    Ui::EdgeLockLayout *m_disposition = nullptr;
    // The year list as the year selector holds it.
    Calend::PlageAnnees m_anneesAffichees{0, -1};
    bool m_dessCalEnCours = false;
    // The day of the shown month that the grid's keyboard frame is on (the only day button Tab
    // reaches).
    int m_jourCadre = 1;
    // True from the opening until the picker closes itself: any other close request is refused.
    bool m_drapMovableModal = false;
};
