#pragma once
// The web-site merge: a list of web sites, each given with the name of the record it belongs
// to, fills the web-site field of the records that have none; the records concerned are
// written.
//
// The web-site text: a names line (record names, each followed by a TAB), a CR, a sites line
// (one item per name, same order, each followed by a TAB), and nothing read after a second CR.
// The first item naming a record (letter case ignored) is its; a name that no record has is
// passed over. A sites item has one trailing " , " cut, and is stored as it is otherwise. A
// name without a sites item (a sites line shorter than the names line) has the empty item.
//
// start -1: the records from the first, and also a new record shown in the record window (its
// typed name), are merged; only the records whose field was filled are written. Any other
// start: the records from start to the last are considered and every one of them is written.
// The record shown in the record window is never changed in the index: its window's field is
// filled when empty, and the window stores it when it closes.
//
// Main thread. A record counts as saved (new modification date) only when its file was
// written; the others are marked EcritureEchouee and named to the user once. A record whose
// file could not be read at the load is never changed nor written.

#include "store/fiche.h"

#include <QList>
#include <QString>
#include <QStringList>

class App;
class SafeWriter;

namespace SitesWeb {

// The text the contacts import hands over after a stop: no site, every record from start
// written.
inline const QString TexteArret = QStringLiteral("\\\t\r\t");

struct TexteSites
{
    QStringList noms;
    QStringList sites; // as long as noms (missing items are empty)
    QString resteNoms; // what follows the names line's last TAB ("" when well formed)
    QString resteSites;
};

// Steps of reading: cut into its two lines and their items.
TexteSites Lire(const QString &texte);

// The internal-error report for a line that does not end with its TAB; "" when both do.
QString RapportTerminateurs(const TexteSites &t);

// The record window, as the merge sees it.
struct FenetreFiche
{
    bool ouverte = false;
    int noFiche = -1; // -1: a new record not stored yet
    QString nomSaisi; // row 0, column 0 of its establishments list
    QString siteWeb;  // its web-sites field; changed by the merge
};

struct Fusion
{
    QList<int> aEcrire; // record numbers to write, increasing
    bool fenetreChangee = false;
};

// The merge itself, on the records only: fills the empty web-site fields (and the window's),
// and says which records must be written. Pure.
Fusion Fusionner(QList<Fiche> &fiches, int start, const TexteSites &t, FenetreFiche &fen);

// The whole operation: reports a malformed text (and merges all the same), merges, writes the
// records (through writer when given), stamps those written, marks the others and names them
// in one message.
void ImpSitesWeb(BaseDonnees &bd, int start, const QString &texte, FenetreFiche &fen,
                 const App &app, const SafeWriter *writer = nullptr);

} // namespace SitesWeb
