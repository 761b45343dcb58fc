#pragma once
// Writing a record's turnover file ("@@_ChiAff/<record name>_$.txt") from the text the record
// index holds for it (CP_ChiAff), for the turnover window's save and for the quit, which writes
// again the files whose last write failed. Main thread (the writer may show its messages).

#include <QString>

class App;
class SafeWriter;
struct Fiche;

namespace Store {

enum class EcritChiAff {
    Ecrit,    // the file holds CP_ChiAff
    NonEcrit, // the write failed (folder unreachable, read-only, full disk): marked for a retry
    Protege,  // never written for this record: its file could not be read, belongs to another
              // record of the same name, or the name cannot make a file name
};

struct EcritureChiAff
{
    EcritChiAff Resultat = EcritChiAff::Protege;
    QString NomFich; // the turnover file's name, for the messages ("" when the name is refused)
};

// The file's name: the record's name as its file bears it (CP_NomFich, the name the load reads
// the table under) followed by "_$.txt"; "" when that cannot make a file name inside
// "@@_ChiAff" (empty, "." or "..", or holding "/").
QString NomFichChiAffFiche(const Fiche &f);

// The message of a save refused because a turnover file bears the name (path) without having
// been read for the record.
QString TexteChiAffNonLu(const QString &path);

// Writes f.CP_ChiAff whole through App::SauvTxt (safe writer; writer replaces it in tests) into
// the sub-folder "@@_ChiAff" of the database folder, made when missing. A failed write sets
// f.ChiAffEcritureEchouee (the writer has beeped, and shown its message with showMessages), a
// write clears it. A protected record is never written and keeps its flag clear. A file is
// replaced only when the record read or wrote it (f.ChiAffLu); otherwise the table is written
// only where no file bears the name, and a file found there is kept as it is: the save beeps,
// tells it with TexteChiAffNonLu (with showMessages) and counts as a failed write.
EcritureChiAff EcrireFichChiAff(const App &app, Fiche &f, bool showMessages, bool playSound,
                                const SafeWriter *writer = nullptr);

} // namespace Store
