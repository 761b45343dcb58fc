#pragma once
// Filter preparation: turns the values of the search controls under the record list into the
// filter parameters that the list build reads. A pure function on QtCore only, so that every
// rule (line ends, anchoring, ranks, types, brand) is tested without a window; the window reads
// its controls into Recherche::Controls, calls InitRecherche and then acts on the result (gives
// the search field its cleaned text, beeps and explains, reports inconsistencies, turns the
// filter button into a stop button).

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Recherche {

// Number of search fields, that is of the check boxes ChBoxRech(0..9) and of ThrPdT.
inline constexpr int NbChamps = 10;
// Search fields, in check-box order.
enum Champ : int {
    ChEtabliss = 0, // names of every establishment
    ChCodePost = 1,
    ChVille = 2,
    ChPays = 3,
    ChNomPers = 4,
    ChPrenomPers = 5,
    ChNotes = 6,
    ChRapports = 7,
    ChCodeClient = 8,
    ChAutres = 9, // web sites, streets, second street lines, functions, e-mails
};

// The rank pop-up PopMenuChRang: 14 fixed rows; the last one (". . .") means no rank filter.
inline constexpr int NbRangRows = 14;
inline constexpr int RangRowNone = 13;
inline constexpr int RangRowSansEtoile = 12; // "--": records ranked without stars
const QStringList &RangRowTexts();

// The accepted-rank text for a row text of the rank pop-up: "≥3★" gives "3★ 4★ 5★", "≤2★" gives
// "1★ 2★", a single rank or "--" gives itself, ". . ." gives an empty text.
QString RangFilterText(const QString &rowText);

// The values of the search controls and of the settings that the preparation reads.
struct Controls
{
    QString searchText;                  // TextFieldCherch
    std::array<bool, NbChamps> champs{}; // ChBoxRech(k) ticked
    QStringList segTitles;               // titles of SegCtrlChType's segments, left to right
    QList<bool> segSelected;             // selection of each segment (same length as segTitles)
    QString rangRowText;                 // text of PopMenuChRang's selected row; empty = no filter
    int marqueRow = 0;                   // selected row of PopMenuMarques; 0 = all brands
    QString marqueRowText;               // its text
    bool filtrChJocker = true;           // App.FiltrChJocker: wildcards (true) or double quotes
    QStringList diffTypes;               // App.DiffTypes, the record-type codes
};

// The filter parameters read by the list build; they keep their values until the next
// preparation.
struct Params
{
    std::array<bool, NbChamps> ThrPdT{}; // search in field k
    QString ThrPt2;                      // prepared search text (anchoring blanks included)
    // 0: selected type codes joined with no separator; 1: accepted ranks separated by one blank;
    // 2: the chosen brand name. An empty text means no filter of that kind.
    std::array<QString, 3> ThrPtT;

    // A text filter applies only when the prepared text holds something besides blanks.
    bool textActive() const;
    bool typeActive() const { return !ThrPtT[0].isEmpty(); }
    bool rankActive() const { return !ThrPtT[1].isEmpty(); }
    bool brandActive() const { return !ThrPtT[2].isEmpty(); }
    bool anyActive() const { return textActive() || typeActive() || rankActive() || brandActive(); }

    friend bool operator==(const Params &, const Params &) = default;
};

// What the window must tell the user after a preparation.
enum class Notice {
    None,
    // Text typed but no field ticked: beep, then the dialog Localisation::Txt_ChpsRechPasUtil with
    // the single button Localisation::Btn_Ok. The search field keeps the typed text.
    ChpsRechPasUtil,
};

struct Result
{
    Params params;
    bool active = false;       // at least one filter applies (the filter button becomes "Arrêter")
    QString cleanedSearchText; // the search text without its line ends
    bool searchTextChanged = false; // the search field must be given cleanedSearchText
    Notice notice = Notice::None;
    QStringList internalErrors; // complete texts for the plain message box, in order
};

// Prepares the filter parameters from the controls. Pure: shows nothing, changes nothing.
Result InitRecherche(const Controls &in);

} // namespace Recherche
