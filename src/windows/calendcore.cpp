/*
 * Computes a date picker's state with no widgets. Grille maps one month's days to 37 buttons in
 * Monday-first columns. PlageAnnees is the year list, widened by avec to hold any year shown.
 * ChampsHeure keeps each time field's accepted value apart from its shown text, and m_timer says
 * whether a two-digit rewrite is pending. Etat combines these: the shown month, the selection
 * m_ret and the caller's unchanged m_initial. montrer is where a shown date widens the year list
 * and rewrites the fields.
 */
#include "windows/calendcore.h"

#include <QDate>

#include <algorithm>

namespace Calend {

bool Bissextile(int year)
{
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int JoursDansMois(int year, int month)
{
    static constexpr int kJours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && Bissextile(year) ? 29 : kJours[month - 1];
}

int Grille::jour(int b) const
{
    // With premier 2 (a Wednesday), button 2 gives j = 1 and button 0 gives j = -1, so 0.
    const int j = b - premier + 1;
    return b >= 0 && b < kNbBoutonsJour && j >= 1 && j <= nbJours ? j : 0;
}

int Grille::bouton(int j) const
{
    return j >= 1 && j <= nbJours ? premier + j - 1 : -1;
}

Grille GrilleMois(int year, int month)
{
    Grille g;
    g.nbJours = JoursDansMois(year, month);
    if (g.nbJours == 0)
        return g;
    // QDate counts Monday as 1: the column of day 1 counted from Monday.
    g.premier = QDate(year, month, 1).dayOfWeek() - 1;
    // A 31-day month starting on a Sunday gets premier 6, so day 31 lands on button 36, the last.
    return g;
}

PlageAnnees PlageAnnees::avec(int year) const
{
    PlageAnnees p = *this;
    if (year == 0) // the calendar has no year 0
        return p;
    // Year 1850 gives first = 1850; a year already inside leaves the list as it is.
    p.first = std::min(p.first, year);
    p.last = std::max(p.last, year);
    return p;
}

// ---------------------------------------------------------------------------------------------

ChampsHeure::ChampsHeure()
{
    m_txt.fill(QStringLiteral("00"));
}

QString ChampsHeure::DeuxChiffres(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

void ChampsHeure::redessiner(int h, int m, int s)
{
    m_timer = false;
    // Out-of-range parts are clamped: 25 h shows as 23.
    m_val = {std::clamp(h, 0, 23), std::clamp(m, 0, 59), std::clamp(s, 0, 59)};
    for (int i = 0; i < 3; ++i)
        m_txt[i] = DeuxChiffres(m_val[i]);
}

void ChampsHeure::priseFocus(int field)
{
    if (field >= 0 && field < 3)
        m_focus = field;
}

bool ChampsHeure::saisie(int field, const QString &text)
{
    if (field < 0 || field >= 3)
        return false;
    m_focus = field;
    // The field takes digits only, at most three: its value fits any integer.
    const int v = Store::ValEnt(text);
    // Typing "75" in the minutes is refused; the field shows its last accepted value again with
    // two digits.
    if (v < 0 || v > Max(field)) {
        // Writing the last accepted value back is itself a change of the field, accepted.
        m_txt[field] = DeuxChiffres(m_val[field]);
        m_timer = true;
        return false;
    }
    m_val[field] = v;
    m_txt[field] = text;
    m_timer = true;
    return true;
}

void ChampsHeure::formater()
{
    const QString t = DeuxChiffres(m_val[m_focus]);
    // Only a changed text re-arms the timer, so once "07" is written the next expiry finds nothing
    // to change and leaves the timer stopped.
    if (m_txt[m_focus] != t) {
        m_txt[m_focus] = t;
        m_timer = true;
    }
}

void ChampsHeure::perteFocus()
{
    // The timer is cleared first; formater arms it again only if the rewrite changed the text ("7"
    // to "07").
    m_timer = false;
    formater();
}

void ChampsHeure::timerExpire()
{
    m_timer = false;
    formater();
}

void ChampsHeure::fleche(int delta)
{
    // The arrows step what the field shows, which may be a text typed a moment ago.
    const int v = Store::ValEnt(m_txt[m_focus]) + delta;
    const int n = Max(m_focus) + 1;
    m_timer = false;
    // The double modulo keeps negatives in range: 0 - 1 in the minutes gives -1 % 60 = -1, then
    // 59; 59 + 1 gives 60 % 60 = 0.
    m_val[m_focus] = ((v % n) + n) % n;
    formater();
}

// ---------------------------------------------------------------------------------------------

namespace {
DateHeure ALaSeconde(const DateHeure &d)
{
    if (d.isNull())
        return d;
    // Drops milliseconds, so the initial date and "now" compare and show at whole seconds.
    return DateHeure(d.date, QTime(d.time.hour(), d.time.minute(), d.time.second()));
}
} // namespace

Etat::Etat(const DateHeure &initial, bool fermerSurClic)
    : m_initial(ALaSeconde(initial.isNull() ? DateHeure::Maintenant() : initial)),
      m_fermerSurClic(fermerSurClic)
{
    // Runs after every member is built, so the selection and the shown month both start from
    // m_initial.
    dateDef();
}

int Etat::boutonSelectionne() const
{
    if (m_ret.isNull() || m_ret.date.year() != m_affiche.annee
        || m_ret.date.month() != m_affiche.mois)
        return -1;
    return grille().bouton(m_ret.date.day());
}

void Etat::montrer(const DateHeure &d)
{
    m_affiche = {d.date.year(), d.date.month()};
    m_annees = m_annees.avec(d.date.year());
    m_champs.redessiner(d.time.hour(), d.time.minute(), d.time.second());
}

void Etat::choisirMois(int mois)
{
    m_affiche.mois = std::clamp(mois, 1, 12);
}

void Etat::choisirAnnee(int annee)
{
    if (annee == 0)
        return;
    m_affiche.annee = annee;
    m_annees = m_annees.avec(annee);
}

bool Etat::moisSuivant()
{
    if (m_affiche.mois < 12) {
        ++m_affiche.mois;
        return true;
    }
    if (m_affiche.annee >= m_annees.last)
        return false;
    m_affiche = {m_affiche.annee + 1, 1};
    return true;
}

bool Etat::moisPrecedent()
{
    if (m_affiche.mois > 1) {
        --m_affiche.mois;
        return true;
    }
    if (m_affiche.annee <= m_annees.first)
        return false;
    m_affiche = {m_affiche.annee - 1, 12};
    return true;
}

bool Etat::clicJour(int jour, bool shift)
{
    // FromParts carries a day past the month's end into the next month.
    const DateHeure d =
        DateHeure::FromParts(m_affiche.annee, m_affiche.mois, jour, m_champs.valeur(0),
                             m_champs.valeur(1), m_champs.valeur(2));
    if (!d.isNull())
        m_ret = d;
    // The setting inverted by Shift: with fermerSurClic true, a plain click closes and a
    // Shift-click does not.
    const bool ferme = shift != m_fermerSurClic;
    // Showing the selection moves the shown month to a rolled-over day's month and rewrites the
    // fields from it, stopping their timer.
    if (!ferme && !d.isNull())
        montrer(m_ret);
    return ferme;
}

void Etat::dateDef()
{
    m_ret = m_initial;
    montrer(m_initial);
}

void Etat::maintenant(const DateHeure &now)
{
    m_ret = ALaSeconde(now);
    montrer(m_ret);
}

DateHeure Etat::valider()
{
    m_ret =
        DateHeure(m_ret.date, QTime(m_champs.valeur(0), m_champs.valeur(1), m_champs.valeur(2)));
    return m_ret;
}

DateHeure Etat::accepterJour(int jour)
{
    // FromParts carries a day past the month's end into the next month.
    const DateHeure d =
        DateHeure::FromParts(m_affiche.annee, m_affiche.mois, jour, m_champs.valeur(0),
                             m_champs.valeur(1), m_champs.valeur(2));
    if (!d.isNull())
        m_ret = d;
    // The time is applied from the fields again by valider, as the ✓ button does.
    return valider();
}

bool Etat::deplacerJour(int &jour, int jours)
{
    const int fin = JoursDansMois(m_affiche.annee, m_affiche.mois);
    if (fin == 0)
        return false;
    // The framed day is clamped into the month first, so day 31 stepped from a 30-day month starts
    // from day 30; 31 December 2039 + 1 fails unless 2040 was added to the list.
    const QDate d = QDate(m_affiche.annee, m_affiche.mois, std::clamp(jour, 1, fin)).addDays(jours);
    if (!d.isValid() || !m_annees.contient(d.year()))
        return false;
    m_affiche = {d.year(), d.month()};
    jour = d.day();
    return true;
}

} // namespace Calend
