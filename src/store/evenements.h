#pragma once
// The event list file "ListeEvenmts.txt" in "@@_Parametres": reading it into the event lists of
// the record index and writing it back when the events changed.
//
// One line per event, four fields joined by the in-line separator (blank, TAB, blank):
//     "✓" when important, else nothing | day "YYYY-MM-DD 12:00:00" | text | linked record's name
// In the file an event names its record; in memory it holds the record number (TbEvntNoF, -1
// for none), looked up again at every load.

#include "store/fiche.h"
#include "store/fichefile.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

class App;

namespace Store {

struct FichsASignaler;

inline constexpr QStringView MarqueImportante = u"\u2713"; // ✓

// How an event line names its record. A file name may hold a TAB, a CR or an LF, which would cut
// the line (a CR or an LF would even start a phantom event): each is written as a blank, and
// names are looked up in that form, so such a record keeps its events through a save and a load.
// Two records that differ only there are never both written back (the load lists the later one
// with the names taken twice), so the form still names one record.
QString NomLien(const QString &nom);

// Record number by record name, built once so that linking n names costs n lookups. A name is
// matched exactly first (in its link form, NomLien); failing that, with letter case ignored (a
// file written on a system that ignores case may name "ACME" for the record "Acme"). The first
// record of a name wins.
class IndexNoms
{
public:
    explicit IndexNoms(const QList<Fiche> &fiches);
    int NoFiche(const QString &nom) const; // -1 when no record has that name
private:
    QHash<QString, int> m_exact;
    QHash<QString, int> m_plie;
};

// The record number of each name, as IndexNoms::NoFiche gives it (-1 for none), found by one
// walk over the records in which only the names asked for are looked up: a list of a few
// thousand events over 200,000 records indexes neither those records' names nor their folded
// forms. The folded forms are made only when some name is not found as it is. When liens is given,
// it receives for each name the link form of the record found when found as it is (the same text
// as NomLien of that record's name), else a null text.
QList<int> NosFiches(const QList<Fiche> &fiches, const QList<QString> &noms,
                     QList<QString> *liens = nullptr);

// Appends the events of an event list text (lines separated by CR, as read) to the event lists
// of bd. Empty lines are passed over; a date that cannot be read gives `aujourdhui`, and the
// event is described in datesIllisibles when given ("ligne 3 : “Relance”, date « 5 mars »");
// every day gets 12:00:00; a record name that matches no record leaves the event unlinked (-1).
void AjoutEvnts(BaseDonnees &bd, QStringView texte, QDate aujourdhui,
                QStringList *datesIllisibles = nullptr);

// The file text of bd's events, one line ending with CR per event ("" when there is none).
// A link that names no record of the index is written as none; texts and record names are
// written on one line (NomLien).
QString CreerTxtEvnts(const BaseDonnees &bd);

// Reads the event list file of the database folder into bd (whose event lists are expected
// empty, after a reset) and remembers, in bd.TexteEvntsLu, the text built from the events just
// read (CreerTxtEvnts), not the file's own text: what reading alone changes (a date that could
// not be read and became today, a time other than noon, a link written in other letters, a TAB
// in a text) then never rewrites the file at the next save, while any change made since does.
// The remembered text is replaced at every load: by "" when the folder or the file is missing,
// so a list saved later is compared with what this folder holds, never with another folder's
// file. Runs on the load thread. Returns false when the file exists but could not be read as
// UTF-8 text. The events whose date could not be read are described in datesIllisibles.
bool LireEvnts(BaseDonnees &bd, const QString &dossBdD, QStringList *datesIllisibles = nullptr);

// The same, for the load job: the file when it could not be read, and the events whose date
// could not be read, join the files the load tells the user about.
void LireEvnts(BaseDonnees &bd, const QString &dossBdD, FichsASignaler &signales);

enum class SauvEvntsResult {
    Inchange, // the events are as the load read them: nothing written
    Ecrit,
    NonEcrit, // the write failed (App::SauvTxt has told the user), or the file is kept (below)
};

// Writes the event list file when the text built from the events differs from the text
// remembered at the load or at the last write (compared exactly, letter case counting); a
// write remembers the text written. When the file existed but could not be read at the load,
// it is not replaced (its events are not in memory) and the user is told once per save. Main
// thread.
SauvEvntsResult SauvEvnts(BaseDonnees &bd, const App &app);

// The event list's text when its file does not hold it (SauvEvnts would write it: the last
// write failed, or nothing was written since a change); nothing when it does, or when the file
// could not be read at the load (it is never replaced then).
std::optional<QString> TexteEvntsNonEcrit(const BaseDonnees &bd);

} // namespace Store
