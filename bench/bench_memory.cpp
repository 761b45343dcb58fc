// Where the memory of a loaded index and its filled list goes, on a generated folder of 200,000
// records (50,000 with an argument of 50000): the folder loaded as the load job loads it, the
// list's rows built and sorted by name as the list job builds them, then every block counted.
//
// Printed per record: the records' array (sizeof(Fiche) times its capacity), each field's text
// (how many records hold one, its UTF-16 bytes), the records' blocks of texts (their malloc
// chunks: the texts, the blocks' headers, malloc's own header and rounding), the table of the
// values the records share, the birth-date store, the events, the rows' array and their own
// texts; then the
// resident memory those blocks leave unexplained (the allocator's free memory, fragmentation,
// the program's own). mallinfo2 tells how much of the heaps is free but kept. Each string block
// is counted once, with the first field that holds it.
//
// Not a timed benchmark: it prints a table and exits. Pin it to some cores (taskset) so the
// load's threads are those of the program on those cores.
#include "gen/gendb.h"
#include "gen/mesures.h"
#include "session/listthread.h"
#include "store/communs.h"
#include "store/evenements.h"
#include "store/load.h"
#include "store/marques.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The malloc chunk of an allocation: its usable size and the chunk's own header.
qint64 Chunk(const void *p)
{
    return p ? qint64(malloc_usable_size(const_cast<void *>(p))) + qint64(sizeof(size_t)) : 0;
}

struct Compte
{
    qint64 tenus = 0;   // strings not null
    qint64 blocs = 0;   // blocks counted here (shared ones once)
    qint64 chunks = 0;  // malloc chunk bytes
    qint64 texte = 0;   // UTF-16 bytes of the text
    qint64 entete = 0;  // the string's header and end mark
    qint64 reserve = 0; // capacity beyond the text
};

QSet<const void *> g_vus;

void Compter(Compte &c, const QString &s)
{
    const QArrayData *d = const_cast<QString &>(s).data_ptr().d_ptr();
    if (!d)
        return;
    ++c.tenus;
    if (g_vus.contains(d))
        return;
    g_vus.insert(d);
    ++c.blocs;
    c.chunks += Chunk(d);
    c.texte += s.size() * 2;
    c.entete += qint64(sizeof(QArrayData)) + 2;
    c.reserve += (s.capacity() - s.size()) * 2;
}

void Ligne(const char *nom, double octets, double n, const char *note = "")
{
    std::printf("%-34s %10.1f B/record %9.1f MB  %s\n", nom, octets / n, octets / (1024.0 * 1024.0),
                note);
}

// ---- Prototype: a record as one block of texts -----------------------------------------------
//
// The record's 24 texts in one malloc block: the end of each text (32-bit offsets in the first
// way, else 16-bit when the texts hold fewer than 65,536 units), then the texts, in UTF-16 or, in
// the last two ways, in Latin-1 when every character of the record's texts fits. The values that
// come back from record to record (types, ranks, brands, towns, countries, functions) may instead
// be kept once in a table the records share, the record holding their numbers. Built from the
// loaded index and read back, so the texts are checked to be the same.

enum class Stockage { Utf16, Utf16Communs, Latin1OuUtf16, Latin1OuUtf16Communs };

struct FicheBloc
{
    void *bloc = nullptr; // the texts
    DateHeure CP_DateModif;
    int CP_NoFormDate = 0;
    bool LectureEchouee = false, ChiAffLectureEchouee = false, ChiAffAutreFiche = false,
         ChiAffEcritureEchouee = false, EcritureEchouee = false;
};

struct Prototype
{
    qint64 chunks = 0;   // the blocks' malloc chunks
    qint64 texte = 0;    // the texts' bytes in them
    qint64 communs = 0;  // the table of the values kept once
    int differences = 0; // texts read back otherwise (should be 0)
};

template<typename Champ, std::size_t N>
Prototype Construire(const QList<Fiche> &fiches, const Champ (&champs)[N], Stockage mode)
{
    // The fields kept once in the third way: those the load shares.
    const auto commun = [mode](const char *nom) {
        if (mode != Stockage::Latin1OuUtf16Communs && mode != Stockage::Utf16Communs)
            return false;
        for (const char *c : {"CP_Type", "CP_Rang", "CP_Marque", "CPEtsRuZip", "CPEtsVille",
                              "CPEtsPays", "CPPersFnct"})
            if (std::strcmp(nom, c) == 0)
                return true;
        return false;
    };
    Prototype p;
    QHash<QString, quint32> table;
    std::vector<FicheBloc> blocs(std::size_t(fiches.size()));
    for (qsizetype i = 0; i < fiches.size(); ++i) {
        const Fiche &f = fiches.at(i);
        qsizetype unites = 0;
        bool latin1 = mode == Stockage::Latin1OuUtf16 || mode == Stockage::Latin1OuUtf16Communs;
        int nbCommuns = 0;
        for (const Champ &c : champs) {
            const QString t = f.texte(c.m).toString();
            if (commun(c.nom)) {
                ++nbCommuns;
                continue;
            }
            unites += t.size();
            if (latin1)
                for (QChar ch : t)
                    latin1 = latin1 && ch.unicode() < 256;
        }
        const bool court = mode != Stockage::Utf16 && unites < 65536;
        const qsizetype entete = qsizetype(N) * (court ? 2 : 4) + nbCommuns * 4;
        const qsizetype octets = entete + unites * (latin1 ? 1 : 2);
        char *b = static_cast<char *>(std::malloc(std::size_t(octets)));
        qsizetype pos = 0;
        int k = 0;
        for (const Champ &c : champs) {
            const QString t = f.texte(c.m).toString();
            if (commun(c.nom)) {
                const auto it = table.constFind(t);
                const quint32 no = it != table.cend() ? it.value() : quint32(table.size());
                if (it == table.cend()) {
                    table.insert(t, no);
                    // The value's own string (header, text, end mark, malloc's header) and its
                    // place in the table.
                    p.communs += 16 + (qint64(t.size()) + 1) * 2 + 8 + 32;
                }
                std::memcpy(b + qsizetype(N) * (court ? 2 : 4) + k * 4, &no, 4);
                ++k;
                continue;
            }
            for (QChar ch : t) {
                if (latin1)
                    b[entete + pos++] = char(ch.unicode());
                else
                    reinterpret_cast<char16_t *>(b + entete)[pos++] = ch.unicode();
            }
        }
        Q_UNUSED(k);
        p.chunks += Chunk(b);
        p.texte += unites * (latin1 ? 1 : 2);
        // Read back: the record's texts, in order, give the same characters.
        qsizetype lu = 0;
        for (const Champ &c : champs) {
            const QString t = f.texte(c.m).toString();
            if (commun(c.nom))
                continue;
            for (QChar ch : t) {
                const char16_t v = latin1 ? char16_t(uchar(b[entete + lu]))
                                          : reinterpret_cast<const char16_t *>(b + entete)[lu];
                p.differences += v != ch.unicode();
                ++lu;
            }
        }
        blocs[std::size_t(i)].bloc = b;
    }
    for (FicheBloc &fb : blocs)
        std::free(fb.bloc);
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200000;
    std::fprintf(stderr, "generating %d records...\n", n);
    GenDb::DossierTemp dossier(n);
    malloc_trim(0);
    const qint64 avantKb = mesures::StatusKb("VmRSS:");

    BaseDonnees bd;
    Store::FichsASignaler signales = Store::LireTsFichs(bd, dossier.path);
    Store::LireMarques(bd, dossier.path);
    Store::LireEvnts(bd, dossier.path, signales);
    const qint64 chargeKb = mesures::StatusKb("VmRSS:");

    Recherche::Params params;
    ListBuildOptions opts;
    opts.anneeCA = 2024;
    opts.enCellules = true;
    ListBuildResult res = ListeFiches::Construire(bd.Fiches, params, opts);
    ListSortSpec tri;
    tri.column = Store::ColNomEts;
    TrierLignes(res, tri);
    const QList<ListRow> &lignes = res.sortedRows;
    const qint64 listeKb = mesures::StatusKb("VmRSS:");
    const struct mallinfo2 mi = mallinfo2();
    QElapsedTimer trimTemps;
    trimTemps.start();
    malloc_trim(0);
    const qint64 trimNs = trimTemps.nsecsElapsed();
    const qint64 trimKb = mesures::StatusKb("VmRSS:");

    const double nf = double(std::max<qsizetype>(1, bd.Fiches.size()));
    std::printf("records: %lld, persons: %d, rows: %lld, sizeof(Fiche) %zu, sizeof(ListRow) %zu\n",
                static_cast<long long>(bd.Fiches.size()), dossier.stats.personnes,
                static_cast<long long>(lignes.size()), sizeof(Fiche), sizeof(ListRow));
    std::printf("resident: load +%.1f MB (%.0f B/record), list +%.1f MB (%.0f B/record), both %.0f "
                "B/record\n",
                double(chargeKb - avantKb) / 1024, double(chargeKb - avantKb) * 1024 / nf,
                double(listeKb - chargeKb) / 1024, double(listeKb - chargeKb) * 1024 / nf,
                double(listeKb - avantKb) * 1024 / nf);

    // The fields, in the order of the record.
    struct Champ
    {
        const char *nom;
        Fiche::Texte m;
    };
    const Champ champs[] = {
        {"CP_NomFich", Fiche::Texte::CP_NomFich},
        {"CP_CodeClient", Fiche::Texte::CP_CodeClient},
        {"CP_Type", Fiche::Texte::CP_Type},
        {"CP_Rang", Fiche::Texte::CP_Rang},
        {"CP_SiteWeb", Fiche::Texte::CP_SiteWeb},
        {"CP_IdCodeAcces", Fiche::Texte::CP_IdCodeAcces},
        {"CP_Marque", Fiche::Texte::CP_Marque},
        {"CPEtsNom", Fiche::Texte::CPEtsNom},
        {"CPEtsRue", Fiche::Texte::CPEtsRue},
        {"CPEtsRuZip", Fiche::Texte::CPEtsRuZip},
        {"CPEtsCodePost", Fiche::Texte::CPEtsCodePost},
        {"CPEtsVille", Fiche::Texte::CPEtsVille},
        {"CPEtsPays", Fiche::Texte::CPEtsPays},
        {"CPPersFnct", Fiche::Texte::CPPersFnct},
        {"CPPersPrenom", Fiche::Texte::CPPersPrenom},
        {"CPPersNom", Fiche::Texte::CPPersNom},
        {"CPPersTel", Fiche::Texte::CPPersTel},
        {"CPPersPort", Fiche::Texte::CPPersPort},
        {"CPPersEmail", Fiche::Texte::CPPersEmail},
        {"CPPersDateId", Fiche::Texte::CPPersDateId},
        {"CP_Note", Fiche::Texte::CP_Note},
        {"CP_Rapport", Fiche::Texte::CP_Rapport},
        {"CP_ChiAff", Fiche::Texte::CP_ChiAff},
        {"NomFichDisque", Fiche::Texte::NomFichDisque},
    };
    // Each field: how many records hold a text there and its UTF-16 bytes; then the records'
    // blocks of texts (one per record, shared by the copies of a record), counted once each.
    std::printf("\n%-16s %8s %9s   (B/record)\n", "field", "held%", "text");
    for (const Champ &c : champs) {
        qint64 tenus = 0, texte = 0;
        for (const Fiche &f : std::as_const(bd.Fiches)) {
            const QStringView t = f.texte(c.m);
            tenus += !t.isEmpty();
            texte += t.size() * 2;
        }
        std::printf("%-16s %7.1f%% %9.1f\n", c.nom, 100.0 * double(tenus) / nf, double(texte) / nf);
    }
    Compte total;
    for (const Fiche &f : std::as_const(bd.Fiches)) {
        const void *b = f.blocTextes();
        if (!b)
            continue;
        ++total.tenus;
        if (g_vus.contains(b))
            continue;
        g_vus.insert(b);
        ++total.blocs;
        total.chunks += Chunk(b);
        for (int k = 0; k < Fiche::kNbTextes; ++k)
            total.texte += f.texte(Fiche::Texte(k)).size() * 2;
    }
    std::printf("%-16s %8.1f %8.1f %9.1f %9.1f %9.1f   (blocks held, blocks, chunks, text, header "
                "and malloc's"
                " per record)\n",
                "all fields", double(total.tenus) / nf, double(total.blocs) / nf,
                double(total.chunks) / nf, double(total.texte) / nf,
                double(total.chunks - total.texte) / nf);

    // The rows' own texts (a row reads its first columns in its record's block).
    Compte textesLignes;
    QList<ListRow> copieLignes = lignes;
    for (ListRow &r : copieLignes)
        Compter(textesLignes, r.takeOwnText());
    const Communs::Etat communs = Communs::Mesurer();

    std::printf("\n");
    const double tableau = double(bd.Fiches.capacity()) * double(sizeof(Fiche));
    const double dates = double(bd.TabDateNaiss.capacity()) * double(sizeof(DateHeure));
    Compte evnts;
    for (const QString &t : std::as_const(bd.TbEvntTxt))
        Compter(evnts, t);
    const double evntsListes = double(bd.TbEvntChM.capacity()) * 1
                               + double(bd.TbEvntDate.capacity()) * 16
                               + double(bd.TbEvntTxt.capacity()) * 24
                               + double(bd.TbEvntNoF.capacity()) * 4 + double(evnts.chunks);
    const double lignesTableau = double(lignes.capacity()) * double(sizeof(ListRow));
    Ligne("records' array", tableau, nf, "sizeof(Fiche) x capacity");
    Ligne("records' blocks of texts", double(total.chunks), nf,
          "malloc chunks, shared blocks once");
    Ligne("  their texts as read", double(total.texte), nf, "UTF-16, shared values in full");
    Ligne("shared values' table", double(communs.octets), nf,
          qPrintable(
              QStringLiteral("%1 values, their texts, numbering and lookup").arg(communs.valeurs)));
    Ligne("birth-date store", dates, nf);
    Ligne("events", evntsListes, nf);
    Ligne("rows' array", lignesTableau, nf, "sizeof(ListRow) x capacity");
    Ligne("rows' own texts", double(textesLignes.chunks), nf, "malloc chunks");
    const double compte = tableau + double(total.chunks) + double(communs.octets) + dates
                          + evntsListes + lignesTableau + double(textesLignes.chunks);
    Ligne("counted", compte, nf);
    Ligne("resident, load and list", double(listeKb - avantKb) * 1024, nf);
    Ligne("not counted", double(listeKb - avantKb) * 1024 - compte, nf,
          "allocator's free memory, fragmentation, other");
    Ligne("heaps' free memory kept", double(mi.fordblks), nf,
          "mallinfo2 fordblks (touched or not)");
    Ligne("heaps' bytes in use", double(mi.uordblks), nf, "mallinfo2 uordblks");
    Ligne("mmapped blocks", double(mi.hblkhd), nf, "mallinfo2 hblkhd");
    Ligne("resident after malloc_trim(0)", double(trimKb - avantKb) * 1024, nf);
    std::printf("malloc_trim(0) itself: %.1f ms (every heap's lock held in turn meanwhile)\n",
                double(trimNs) / 1e6);

    // A prototype of the record kept as one block holding all its texts (see Prototype): the
    // record's own part and the blocks' malloc chunks, for each way of storing the texts.
    std::printf(
        "\nprototype, one block per record (texts as the fields hold them, rows unchanged):\n");
    const Stockage modes[] = {Stockage::Utf16, Stockage::Utf16Communs, Stockage::Latin1OuUtf16,
                              Stockage::Latin1OuUtf16Communs};
    const char *noms[] = {"UTF-16, offsets 32-bit", "UTF-16, values that come back kept once",
                          "Latin-1 when it can, offsets 16-bit",
                          "  and values that come back kept once"};
    for (int m = 0; m < 4; ++m) {
        const Prototype p = Construire(bd.Fiches, champs, modes[m]);
        const double enregistrement = double(bd.Fiches.size()) * double(sizeof(FicheBloc));
        const double parFiche = (enregistrement + double(p.chunks) + double(p.communs)) / nf;
        const double reste =
            dates / nf + evntsListes / nf + lignesTableau / nf + double(textesLignes.chunks) / nf;
        std::printf(
            "%-40s record %zu B + block %.1f B (text %.1f B) + kept once %.1f B = %.1f B/record;"
            " with the rest (birth dates, events, rows) %.1f B/record; %d texts differ\n",
            noms[m], sizeof(FicheBloc), double(p.chunks) / nf, double(p.texte) / nf,
            double(p.communs) / nf, parFiche, parFiche + reste, p.differences);
    }
    std::fflush(stdout);
    ::_exit(0);
}
