/*
 * Builds the main list's rows from the records, on the thread that RunListJob runs on. Construire
 * tests each record against the active filters (type, rank, brand and text) and fills in a missing
 * modification date. It turns each kept record into a tab-joined row. The text filter looks for a
 * case-folded needle in a case-folded text made of the chosen fields, with blanks in place of
 * separators. RunListJob connects the options to the request channel (abandon flag, emergency
 * stop, a message posted for a missing date) and wraps the result in a RowsReady request.
 */
#include "mainwindow/listthread.h"

#include "common/fncts.h"
#include "mainwindow/threadrequests.h"
#include "store/rows.h"

namespace {

// How a value is copied into the searched text.
enum Mapping : unsigned {
    TabsToBlank = 1,     // every TAB becomes a blank
    LineEndsToBlank = 2, // CR, LF and CR LF each become one blank
    CommasToBlank = 4,   // every "," becomes a blank (web sites)
};

// Letters A to Z are lowered directly, and other units go through Qt's case folding.
inline char16_t Fold(char16_t c)
{
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Appends `value` to `buf` with the mapping, then one blank. When `fold` is set every character
// is case-folded on the way, so the search itself can compare exactly.
void AppendValue(QString &buf, QStringView value, unsigned mapping, bool fold)
{
    const qsizetype start = buf.size();
    // Each input unit gives at most one output unit, plus the final blank. A CR LF pair gives only
    // one, so the truncate below trims the unused tail.
    buf.resize(start + value.size() + 1);
    QChar *out = buf.data() + start;
    const char16_t *in = reinterpret_cast<const char16_t *>(value.data());
    const char16_t *end = in + value.size();
    while (in < end) {
        char16_t c = *in++;
        if (c == u'\t') {
            if (mapping & TabsToBlank)
                c = u' ';
        } else if (c == u'\r' || c == u'\n') {
            if (mapping & LineEndsToBlank) {
                // The LF of a CR LF pair is consumed, so the pair becomes a single blank.
                if (c == u'\r' && in < end && *in == u'\n')
                    ++in;
                c = u' ';
            }
        } else if (c == u',') {
            if (mapping & CommasToBlank)
                c = u' ';
        } else if (fold) {
            c = Fold(c);
        }
        *out++ = QChar(c);
    }
    *out++ = QChar(u' ');
    buf.truncate(out - buf.constData());
}

// Builds the searched text of a record into `buf` (emptied first, capacity kept).
void BuildSearchText(QString &buf, const Fiche &f,
                     const std::array<bool, Recherche::NbChamps> &champs, bool fold)
{
    using namespace Recherche;
    // resize(0) keeps the capacity, so the buffer reserved in Construire is reused for every
    // record.
    buf.resize(0);
    // Every value ends with a blank and the text starts with one, so each value has blanks on both
    // sides. A needle with a leading or trailing blank can then match at a value's edge, such as "
    // par" at the start of " Paris ".
    buf.append(QChar(u' '));
    const auto add = [&](const QString &v, unsigned mapping) { AppendValue(buf, v, mapping, fold); };
    if (champs[ChEtabliss])
        add(f.CPEtsNom, TabsToBlank);
    if (champs[ChCodePost])
        add(f.CPEtsCodePost, TabsToBlank);
    if (champs[ChVille])
        add(f.CPEtsVille, TabsToBlank);
    if (champs[ChPays])
        add(f.CPEtsPays, TabsToBlank);
    if (champs[ChNomPers])
        add(f.CPPersNom, TabsToBlank);
    if (champs[ChPrenomPers])
        add(f.CPPersPrenom, TabsToBlank);
    if (champs[ChNotes])
        add(f.CP_Note, TabsToBlank | LineEndsToBlank);
    if (champs[ChRapports])
        add(f.CP_Rapport, TabsToBlank | LineEndsToBlank);
    // The customer code is copied as it is, tabs included.
    if (champs[ChCodeClient])
        add(f.CP_CodeClient, 0);
    if (champs[ChAutres]) {
        add(f.CP_SiteWeb, TabsToBlank | CommasToBlank);
        add(f.CPEtsRue, TabsToBlank);
        add(f.CPEtsRuZip, TabsToBlank);
        add(f.CPPersFnct, TabsToBlank);
        add(f.CPPersEmail, TabsToBlank);
    }
}

// Folds each unit the same way AppendValue does, so the needle and the searched text agree.
QString FoldAll(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        c = QChar(Fold(c.unicode()));
    return out;
}

} // namespace

namespace ListeFiches {

QString TexteCherche(const Fiche &f, const std::array<bool, Recherche::NbChamps> &champs)
{
    QString buf;
    BuildSearchText(buf, f, champs, false);
    return buf;
}

QString LigneListe(const Fiche &f, int no, int anneeCA, bool masqValNul)
{
    // The same texts as the single-row update after a save writes, so both kinds of rows agree.
    return Store::LigneCP(f, no, anneeCA, masqValNul).join(u'\t');
}

QString MessageDateManquante(const Fiche &f)
{
    return QStringLiteral("Error ! Please contact the authors, ThreadFaireListe\n'") + f.CP_NomFich
           + QStringLiteral("' has a CP_DateModif which is Nil !");
}

ListBuildResult Construire(const QList<Fiche> &fiches, const Recherche::Params &params,
                           const ListBuildOptions &opts)
{
    ListBuildResult res;
    res.anneeCAlist = opts.anneeCA;

    // A filter that is not active is never tested.
    const bool textOn = params.textActive();
    const bool typeOn = params.typeActive();
    const bool rankOn = params.rankActive();
    const bool brandOn = params.brandActive();
    const bool anyOn = textOn || typeOn || rankOn || brandOn;
    const QString needle = textOn ? FoldAll(params.ThrPt2) : QString();

    QString buf;
    buf.reserve(4096);
    const qsizetype n = fiches.size();
    for (qsizetype i = 0; i < n; ++i) {
        // On abandon, the loop leaves with the rows built so far, and stopped stays false.
        if (opts.abandon && opts.abandon->load(std::memory_order_relaxed))
            break;
        const Fiche &f = fiches.at(i);
        bool keep = true;
        if (typeOn)
            keep = params.ThrPtT[0].contains(f.CP_Type, Qt::CaseInsensitive);
        if (keep && rankOn)
            keep = params.ThrPtT[1].contains(f.CP_Rang, Qt::CaseInsensitive);
        if (keep && brandOn)
            keep = f.CP_Marque.contains(params.ThrPtT[2], Qt::CaseInsensitive);
        if (keep && textOn) {
            BuildSearchText(buf, f, params.ThrPdT, true);
            // Both sides are already folded, so an exact search is enough.
            keep = QStringView(buf).indexOf(QStringView(needle)) >= 0;
        }

        DateHeure dateModif = f.CP_DateModif;
        // A missing date is filled in even for records the filters drop, and each repair is
        // reported with its record's index.
        if (dateModif.isNull()) {
            dateModif = opts.dateManquante ? opts.dateManquante(int(i), f) : DateHeure::Maintenant();
            res.datesReparees.append({int(i), dateModif});
        }
        if (keep) {
            // An equal date means nothing was repaired. Otherwise the row is built from a copy
            // that carries the new date, and the shared record is left as it is.
            if (dateModif == f.CP_DateModif) {
                res.rows.append(LigneListe(f, int(i), opts.anneeCA, opts.masqValNul));
            } else {
                Fiche repaired = f;
                repaired.CP_DateModif = dateModif;
                res.rows.append(LigneListe(repaired, int(i), opts.anneeCA, opts.masqValNul));
            }
        }

        // The emergency stop is honoured only while a filter is active, so an unfiltered list
        // always runs to its end.
        if (anyOn && opts.stop && opts.stop->load(std::memory_order_relaxed)) {
            res.stopped = true;
            break;
        }
    }
    return res;
}

} // namespace ListeFiches

ThrRequest RunListJob(const ListJobInput &in, RequestChannel &ch)
{
    ListBuildOptions opts;
    opts.anneeCA = in.anneeCour;
    opts.masqValNul = in.masqValNul;
    opts.stop = &Fncts::ArretUrg;
    opts.abandon = &ch.AbandonFlag();
    // Shows the record's missing-date message through the channel before a date is given.
    opts.dateManquante = [&ch](int, const Fiche &f) {
        ThrRequest msg;
        msg.ThrNo = ThrCode::Message;
        msg.ThrPn1 = 0;
        msg.ThrPt1 = ListeFiches::MessageDateManquante(f);
        ch.PostAndWait(std::move(msg));
        // The time the user closed the message, as the record's last change.
        return DateHeure::Maintenant();
    };

    // The result is kept behind a shared pointer, which the final request carries.
    auto res = std::make_shared<ListBuildResult>(ListeFiches::Construire(in.fiches, in.params, opts));
    // The stop sound plays only after an emergency stop, and only when sounds are on.
    if (res->stopped && in.sfx)
        Fncts::PlayT(QStringLiteral("Coup_de_freins"), true);

    ThrRequest last;
    last.ThrNo = ThrCode::RowsReady;
    // The caller's follow-up code comes back with the rows.
    last.ThrPn1 = in.followUp;
    last.rows = std::move(res);
    return last;
}
