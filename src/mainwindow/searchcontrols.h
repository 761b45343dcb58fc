#pragma once
// The search block under the record list: the search field TextFieldCherch with its reset
// button BevButtInitFiltr ("X"), the ten field check boxes ChBoxRech(0..9), the rank pop-up
// PopMenuChRang, the record-type segments SegCtrlChType, the brand pop-up PopMenuMarques and the
// filter button PushButtFiltr.
//
// The window that shows the block has its controls made (CreateSearchBlock, below) and places
// them with its other controls; SearchControls is the block's logic over them: it reads them,
// fills the pop-ups and segments, and wires the buttons, but builds no widget and lays nothing
// out.
//
// The block starts nothing by itself. The filter button (and Return or Enter in the search
// field) asks for a list build through buildRequested() when commands are allowed, or, while a
// job runs, sets Fncts::ArretUrg and emits stopRequested(). The main window connects them: on
// buildRequested it marks the job running, calls InitRecherche() (after emptying the list and
// showing the waiting mark), enables its commands with the result's `active`, shows the
// progress wheel and starts the list build with the returned parameters.

#include "common/settings.h"
#include "session/filterparams.h"
#include "ui/modifierbutton.h"

#include <QCheckBox>
#include <QObject>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class SegCtrl;
struct PrefsWinMain;

// One of the ten search-field check boxes; index k is the field it stands for (Recherche::Champ).
class CheckBoxRech : public QCheckBox
{
    Q_OBJECT
public:
    CheckBoxRech(int index, QWidget *parent = nullptr);
    int index() const { return m_index; }

protected:
    // A click while a box of the program is up over the window beeps and leaves the box as it was.
    void nextCheckState() override;

private:
    int m_index;
};

// The block's controls, as CreateSearchBlock made them.
struct SearchBlockWidgets
{
    QLineEdit *TextFieldCherch = nullptr;
    ModifierButton *BevButtInitFiltr = nullptr;
    std::array<CheckBoxRech *, Recherche::NbChamps> ChBoxRech{};
    QComboBox *PopMenuChRang = nullptr;
    SegCtrl *SegCtrlChType = nullptr;
    QComboBox *PopMenuMarques = nullptr;
    QPushButton *PushButtFiltr = nullptr;
};

// The search block's controls, made on parent with their designed state (names, captions, help
// tags, accessible names, text sizes, the rank pop-up's rows, the placeholder type segments, the
// brand pop-up's first row) and each at its designed place on the main window's content
// (WinMainLayout::Placements). The window lays them out and hands them to SearchControls.
SearchBlockWidgets CreateSearchBlock(QWidget *parent);

class SearchControls : public QObject
{
    Q_OBJECT
public:
    // The settings read: DiffTypes, FiltrChJocker, Sfx. They and the controls (every one of
    // them made) must outlive the block.
    SearchControls(const AppSettings &settings, const SearchBlockWidgets &controls,
                   QObject *parent = nullptr);

    QLineEdit *const TextFieldCherch;
    ModifierButton
        *const BevButtInitFiltr; // with ⇧ or ⌘ also unticks the boxes, with ⌥ resets the filters
    const std::array<CheckBoxRech *, Recherche::NbChamps> ChBoxRech;
    QComboBox *const PopMenuChRang;
    SegCtrl *const SegCtrlChType;
    QComboBox *const PopMenuMarques;
    QPushButton *const PushButtFiltr;

    // Rebuilds the type segments from the record types: one segment per type, titled with its
    // code, each the control's width shared out; a segment is selected when its code is among
    // selected (codes separated by TAB, letter case ignored).
    void FaireSegCtrlChType(const QString &selected);
    // Refills the brand pop-up: "Toutes marques", then every brand but the base one, in list
    // order; selects the row of the brand named selected (letter case ignored), else row 0.
    void FairePopMarques(const QStringList &tabMarques, const QStringList &tabMarqFich,
                         const QString &selected);
    // Empties the search text; clearBoxes also unticks the ten boxes; clearFilters also
    // deselects every type, sets the rank to ". . ." and the brand to "Toutes marques".
    void InitButtFiltr(bool clearBoxes, bool clearFilters);
    // The filter button's action (see the class comment).
    void ActButtFiltr();

    // The values of the controls and of the settings, as the filter preparation reads them.
    Recherche::Controls controls() const;
    // Prepares the filter parameters and shows its consequences: the search field gets its text
    // without line ends, a text with no field to search beeps and explains, inconsistencies are
    // reported, and the filter button becomes "Arrêter" when a filter is active.
    Recherche::Result InitRecherche();

    // The filter button's caption: "Arrêter" while a stoppable job runs, else "Filtrer".
    void setStopCaption(bool stop);

    // What the preferences keep: the selected type codes joined by TAB, and the chosen brand
    // (empty for all brands).
    QString selectedTypesText() const;
    QString selectedBrand() const;

    // The block's part of the main window's preferences: the search text, the boxes, the rank
    // (and the rank pop-up's row count), the type segments and the brand, read from the controls;
    // and the text, the boxes and a rank in range applied to them (the segments and the brand
    // are made again from the settings and the brand list).
    void writePrefs(PrefsWinMain &p) const;
    void applyPrefs(const PrefsWinMain &p);

    // The block's controls in reading order, row by row, for the window's tab order: the search
    // field and its reset button, boxes 0 to 3, the rank pop-up and the filter button, boxes 4
    // to 7, the brand pop-up, the type segments, then boxes 9 and 8.
    QList<QWidget *> tabOrder() const;

Q_SIGNALS:
    void buildRequested();
    void stopRequested();

private:
    const AppSettings &m_settings;
};
