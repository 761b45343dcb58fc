#pragma once
// The date picker's logic, without its widgets: the month grid, the month and year browsing,
// the selected date, and the hour, minute and second fields as a state machine. The window
// (WinCalend) only mirrors this state into its controls and feeds it the user's actions.
// QtCore only; main thread.

#include "store/dates.h"

#include <QString>

#include <array>
#include <optional>

namespace Calend {

inline constexpr int kNbBoutonsJour = 37; // 5 full weeks and two more days: a 31-day month
                                          // starting on a Sunday ends on the last one
inline constexpr int kAnneeMin = 1904;    // the year list always spans at least these years
inline constexpr int kAnneeMax = 2039;

bool Bissextile(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int JoursDansMois(int year, int month);

// Which day button shows which day of one month. Button i stands in column i % 7 (Monday
// first) and row i / 7.
struct Grille
{
    int premier = 0; // the button of day 1: 0 for a Monday to 6 for a Sunday
    int nbJours = 0; // days of the month; 0 for a month outside 1 to 12

    // The day shown by button i, 0 when the button is hidden.
    int jour(int bouton) const;
    // The button showing day j, -1 when the month has no such day.
    int bouton(int jour) const;
};
Grille GrilleMois(int year, int month);

// The year list: at least 1904 to 2039, widened so that it always holds the given years.
struct PlageAnnees
{
    int first = kAnneeMin;
    int last = kAnneeMax;

    int count() const { return last - first + 1; }
    int row(int year) const { return year - first; } // -1 or count() when outside
    int year(int row) const { return first + row; }
    bool contient(int year) const { return year >= first && year <= last; }
    PlageAnnees avec(int year) const;
};

// The hour, minute and second fields (index 0, 1, 2). Each field shows the last value it
// accepted: a typed text out of range is refused (the caller beeps) and the field shows the
// accepted value again. An accepted text stays as typed ("7", "007") until the reformatting
// timer fires or the field is left, which writes it with two digits. The arrows step the field
// last focused and wrap within its range without carrying into the next field.
class ChampsHeure
{
public:
    ChampsHeure();

    static QString DeuxChiffres(int v); // 7 -> "07"
    static int Max(int field) { return field == 0 ? 23 : 59; }

    int valeur(int field) const { return m_val.at(field); }
    const QString &texte(int field) const { return m_txt.at(field); }
    int focus() const { return m_focus; }
    bool timerArme() const { return m_timer; }

    // The three fields rewritten from h, m, s with two digits each; the timer is stopped.
    void redessiner(int h, int m, int s);
    // Field i takes the focus: the arrows and the reformatting act on it from now on.
    void priseFocus(int field);
    // The user changed the text of field i. False when the value is refused: the caller beeps;
    // the field then shows its last accepted value. Accepted, the timer is armed.
    bool saisie(int field, const QString &text);
    // The focused field is left: the timer stops and the field is written with two digits.
    void perteFocus();
    // The reformatting timer fired (it fires once).
    void timerExpire();
    // An arrow: +1 up, -1 down, applied to the text the focused field shows.
    void fleche(int delta);

private:
    // Writes the focused field with two digits; a write that changes the text is a change of
    // the field like typing, and arms the timer again.
    void formater();

    std::array<int, 3> m_val{0, 0, 0};
    std::array<QString, 3> m_txt;
    int m_focus = 0;
    bool m_timer = false;
};

struct Mois
{
    int annee = 0;
    int mois = 1;
    friend bool operator==(const Mois &, const Mois &) = default;
};

// The picker's state between its opening and its close: the month shown, the selected date and
// the time fields. Nothing here ever builds an invalid date: a day past its month's end rolls
// over into the next month.
class Etat
{
public:
    // initial: the date proposed by the caller (never changed); fermerSurClic: a plain click
    // on a day closes the picker (Shift inverts it).
    Etat(const DateHeure &initial, bool fermerSurClic);

    const Mois &affiche() const { return m_affiche; }
    const DateHeure &dateRet() const { return m_ret; }
    const PlageAnnees &annees() const { return m_annees; }
    ChampsHeure &champs() { return m_champs; }
    const ChampsHeure &champs() const { return m_champs; }
    Grille grille() const { return GrilleMois(m_affiche.annee, m_affiche.mois); }
    // The button to highlight: the selected day when its month is shown, else -1.
    int boutonSelectionne() const;

    // Browsing never changes the selected date.
    void choisirMois(int mois);   // 1 to 12
    void choisirAnnee(int annee); // a year of the list
    // False (the caller beeps, nothing changes) at the ends of the year list.
    bool moisSuivant();
    bool moisPrecedent();

    // A click on the button showing day jour: the selection becomes that day of the shown month
    // with the time of the fields. True when the picker closes (shift differs from the
    // close-on-click setting).
    bool clicJour(int jour, bool shift);
    // "♢": the date passed in again, with its time.
    void dateDef();
    // "☼": now.
    void maintenant(const DateHeure &now);
    // "✓": the selected day with the time of the fields.
    DateHeure valider();
    // Return on the framed day, day jour of the shown month: the selection becomes that day with
    // the time of the fields, and the picker closes with it.
    DateHeure accepterJour(int jour);
    // The arrows move the framed day, day jour of the shown month, by `jours` days (±1, ±7),
    // across months: the month shown follows. False (the caller beeps, nothing changes) past the
    // ends of the year list. The selection does not change.
    bool deplacerJour(int &jour, int jours);

private:
    void montrer(const DateHeure &d);

    DateHeure m_initial;
    DateHeure m_ret;
    Mois m_affiche;
    PlageAnnees m_annees;
    ChampsHeure m_champs;
    bool m_fermerSurClic = false;
};

} // namespace Calend
