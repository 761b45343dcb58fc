/*
 * Writes a folder of generated records, with turnover files, a brand list and an event list, and
 * also builds an index in memory for the event benchmarks. Generer draws every value from one
 * seeded Gen, so the order and number of draws fix the output: adding or removing a draw changes
 * every later record. Every file goes through ecrire, which turns CR line ends into CR LF, encodes
 * UTF-8 and records the bytes or the first failure in Stats. A failed record or turnover write
 * ends the record loop, but the brand and event lists are still written. IndexEvnts builds its
 * BaseDonnees directly, with no files and no random draws.
 */
#include "gen/gendb.h"

#include "common/localisation.h"
#include "common/settings.h"
#include "store/fichefile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <array>
#include <cstdio>
#include <random>

namespace GenDb {
namespace {

// UTF-8 byte strings, decoded by Gen::un; the accented entries give non-ASCII record names, file
// names and fields.
const std::array kSocietes = {"Atelier",    "Garage",     "Boulangerie",   "Pharmacie",
                              "Cabinet",    "Hôtel",      "Librairie",     "Menuiserie",
                              "Transports", "Fromagerie", "Quincaillerie", "Imprimerie",
                              "Brasserie",  "Bijouterie", "Pépinière",     "Serrurerie"};
const std::array kNoms = {"Dumont", "Martin",  "Bernard", "Petit",    "Durand",   "Leroy",
                          "Moreau", "Lefèvre", "Garnier", "Faure",    "Rousseau", "Blanc",
                          "Guérin", "Muller",  "Henry",   "Roussel",  "Nicolas",  "Perrin",
                          "Morin",  "Mathieu", "Clément", "Gauthier", "Dumas",    "Châtelain",
                          "Bœuf",   "Noël"};
const std::array kPrenoms = {"Paul",  "Marie",   "Éloïse", "Jean", "Anaïs", "Zoé",
                             "Luc",   "Chloé",   "Hugo",   "Léa",  "Théo",  "Inès",
                             "Louis", "Camille", "Gaëlle", "Noé"};
const std::array kVilles = {"Paris",         "Lyon",   "Marseille", "Toulouse", "Nantes",
                            "Lille",         "Rennes", "Dijon",     "Besançon", "Orléans",
                            "Saint-Étienne", "Nîmes",  "Grenoble"};
const std::array kRues = {"rue des Lilas",         "quai Sud",
                          "avenue Jean-Jaurès",    "place du Marché",
                          "boulevard Victor-Hugo", "impasse des Tilleuls",
                          "chemin de la Forêt"};
// The empty last entry gives a person with no function, one draw in eight.
const std::array kFonctions = {"Gérant",     "Directrice",
                               "Comptable",  "Acheteur",
                               "Assistante", "Responsable technique",
                               "Commercial", ""};
const std::array kTypes = {"Cl", "Pr", "Dp", "Fr", "Au"};
// "--" is listed twice, so it comes out in 2 draws of 7, twice as often as each other rank.
const std::array kRangs = {"5★", "4★", "3★", "2★", "1★", "--", "--"};
const std::array kMarques = {"Alpha",   "Beta", "Gamma", "Delta",
                             "Épsilon", "Zêta", "Omega", "Kappa"};
const std::array kPhrases = {"Livraison le mardi.",
                             "Parking derrière le bâtiment.",
                             "Préfère être appelé le matin.",
                             "Remise de 5 % sur les commandes groupées.",
                             "Nouveau contact depuis le salon de Lyon.",
                             "Rappeler avant la fin du trimestre.",
                             "Devis envoyé, en attente de réponse.",
                             "Très satisfait du dernier chantier.",
                             "Demande un catalogue papier.",
                             "Paiement à 30 jours fin de mois."};

// Wraps one std::mt19937 seeded once; with the same standard library, the same seed replays the
// same sequence of draws.
class Gen
{
public:
    explicit Gen(std::uint32_t seed)
        : m_rng(seed)
    {}
    // Both bounds are included; a fresh distribution is built on each call over the shared engine.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }
    // chance(60) is true when the draw from 1 to 100 is at most 60, that is for 60 values of 100.
    bool chance(int pourcent) { return entre(1, 100) <= pourcent; }
    template<typename A>
    QString un(const A &arr)
    {
        // Costs one draw, an index from 0 to size-1.
        return QString::fromUtf8(arr[std::size_t(entre(0, int(arr.size()) - 1))]);
    }
    // One draw per digit; the result may start with 0, e.g. chiffres(5) can give "07350".
    QString chiffres(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + entre(0, 9));
        return s;
    }
    // The prefix, then four pairs of digits separated by blanks, e.g. "06 12 34 56 78"; eight
    // draws.
    QString telephone(const char *debut)
    {
        return QString::fromLatin1(debut) + u' ' + chiffres(2) + u' ' + chiffres(2) + u' '
               + chiffres(2) + u' ' + chiffres(2);
    }

private:
    std::mt19937 m_rng;
};

// The text is ended with a CR if needed, then every CR becomes CR LF: "a\rb" is written as
// "a\r\nb\r\n". Only the first failure's message is kept, and bytes are counted only on success.
bool ecrire(const QString &chemin, const QString &texteCR, Stats &st)
{
    QString t = texteCR;
    if (!t.endsWith(u'\r'))
        t += u'\r';
    const QByteArray octets = t.replace(u'\r', QStringLiteral("\r\n")).toUtf8();
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size()) {
        if (st.ok)
            st.erreur = chemin + QStringLiteral(": ") + f.errorString();
        st.ok = false;
        return false;
    }
    st.octets += octets.size();
    return true;
}

// The store's in-line separator, converted once for the brand and event lists.
const QString kSep = Store::SepInLigne.toString();

// An amount as the turnover table shows it: digits in groups of three separated by a blank.
QString montant(qint64 v)
{
    // Blanks go in from the right every three digits, and p > 0 keeps one from the front: 1234500
    // gives "1 234 500", 900 stays "900".
    QString d = QString::number(v);
    for (qsizetype p = d.size() - 3; p > 0; p -= 3)
        d.insert(p, u' ');
    return d;
}

void ajouter(Fiche &f, Fiche::Texte champ, const QString &v)
{
    // Each value is led by a tab, so a field of two entries reads "\tA\tB"; empty values keep
    // their place, so entry k of every establishment or person field belongs together.
    f.setTexte(champ, f.texte(champ).toString() + u'\t' + v);
}

} // namespace

Stats Generer(const QString &dossier, int nbFiches, std::uint32_t graine)
{
    Stats st;
    const QString dos = dossier.endsWith(u'/') ? dossier : dossier + u'/';
    // mkpath also creates the folder itself and any missing parents.
    if (!QDir().mkpath(dos + QStringLiteral("@@_ChiAff"))
        || !QDir().mkpath(dos + QStringLiteral("@@_Parametres"))) {
        st.ok = false;
        st.erreur = QStringLiteral("cannot create ") + dos;
        return st;
    }
    Gen g(graine);
    QStringList nomsFiches;
    nomsFiches.reserve(nbFiches);

    // The loop also ends when a write has failed, since ecrire clears st.ok.
    for (int i = 0; i < nbFiches && st.ok; ++i) {
        Fiche f;
        // The suffix i+1 makes every name, and so every file name, unique.
        const QString nom = g.un(kSocietes) + u' ' + g.un(kNoms) + u' ' + QString::number(i + 1);
        f.setCP_NomFich(nom);
        // Zero-padded to five digits: record i = 41 gets "C00042".
        f.setCP_CodeClient(g.chance(70) ? QStringLiteral("C%1").arg(i + 1, 5, 10, QChar(u'0'))
                                        : QString());
        f.setCP_Type(g.un(kTypes));
        f.setCP_Rang(g.un(kRangs));
        if (g.chance(40))
            f.setCP_SiteWeb(QStringLiteral("www.") + g.un(kNoms).toLower() + QString::number(i)
                            + ".fr");
        f.setCP_IdCodeAcces(g.chance(20) ? QStringLiteral("client%1:%2").arg(i).arg(g.chiffres(6))
                                         : QStringLiteral(":"));
        // Every record in the date order the program writes with its default settings, as in a
        // folder the program wrote: one in another order is a record the program must convert
        // when it is next stored (the record window then tells "Format date" among the fields
        // it corrected). The draws that once picked an order are kept, so that a seed still
        // gives the folder it gave, dates aside.
        if (!g.chance(90))
            (void)g.entre(0, 5);
        // The date order comes from the settings in effect when Generer runs.
        f.CP_NoFormDate = AppSettings().NoFormDate;
        if (g.chance(50)) {
            QStringList m;
            for (int k = g.entre(1, 3); k > 0; --k)
                m << g.un(kMarques);
            m.removeDuplicates();
            f.setCP_Marque(m.join(QStringLiteral("    ")));
        }

        // 7 draws in 10 give one establishment; otherwise a second draw picks 2 or 3, so the
        // number of draws varies per record.
        const int nbEts = g.entre(1, 10) <= 7 ? 1 : g.entre(2, 3);
        for (int k = 0; k < nbEts; ++k) {
            const QString ville = g.un(kVilles);
            ajouter(f, Fiche::Texte::CPEtsNom, k == 0 ? nom : nom + u' ' + ville);
            ajouter(f, Fiche::Texte::CPEtsRue,
                    QString::number(g.entre(1, 120)) + u' ' + g.un(kRues));
            ajouter(f, Fiche::Texte::CPEtsRuZip,
                    g.chance(25) ? QStringLiteral("Bâtiment ") + QChar(u'A' + g.entre(0, 5))
                                 : QString());
            ajouter(f, Fiche::Texte::CPEtsCodePost, g.chiffres(5));
            ajouter(f, Fiche::Texte::CPEtsVille, ville);
            ajouter(f, Fiche::Texte::CPEtsPays, QStringLiteral("France"));
        }

        // Birth dates, one per person, invalid when none is drawn; CPPersDateId stores each
        // person's index into this list, which CreerTxtFiche receives. Days stop at 28, so every
        // month is valid.
        QList<DateHeure> naiss;
        const int nbPers = g.entre(1, 4);
        for (int k = 0; k < nbPers; ++k) {
            const QString prenom = g.un(kPrenoms), nomP = g.un(kNoms);
            ajouter(f, Fiche::Texte::CPPersFnct, g.un(kFonctions));
            ajouter(f, Fiche::Texte::CPPersPrenom, prenom);
            ajouter(f, Fiche::Texte::CPPersNom, nomP);
            ajouter(f, Fiche::Texte::CPPersTel, g.chance(80) ? g.telephone("01") : QString());
            ajouter(f, Fiche::Texte::CPPersPort, g.chance(70) ? g.telephone("06") : QString());
            ajouter(f, Fiche::Texte::CPPersEmail,
                    g.chance(85) ? prenom.toLower() + u'.' + nomP.toLower() + "@exemple.fr"
                                 : QString());
            naiss.append(g.chance(60)
                             ? DateHeure(QDate(g.entre(1940, 2000), g.entre(1, 12), g.entre(1, 28)),
                                         QTime(12, 0))
                             : DateHeure());
            ajouter(f, Fiche::Texte::CPPersDateId, QString::number(naiss.size() - 1));
        }
        st.personnes += nbPers;

        if (g.chance(60)) {
            QStringList l;
            for (int k = g.entre(1, 4); k > 0; --k)
                l << g.un(kPhrases);
            f.setCP_Note(l.join(u'\r'));
        }
        // Report k is dated in year 2018+k, so reports ascend; from the second on, a line of 50
        // dashes precedes each, then a tab-led date line and a line of two phrases.
        const int nbRapp = g.entre(0, 4);
        for (int k = 0; k < nbRapp; ++k) {
            if (k > 0)
                f.setCP_Rapport(f.CP_Rapport().toString() + QString(50, u'-') + u'\r');
            const DateHeure d(QDate(2018 + k, g.entre(1, 12), g.entre(1, 28)),
                              QTime(g.entre(8, 18), g.entre(0, 59)));
            f.setCP_Rapport(f.CP_Rapport().toString()
                            + (u'\t' + Store::DateHeureToTxt(d, f.CP_NoFormDate, 2) + u'\r'));
            f.setCP_Rapport(f.CP_Rapport().toString() + g.un(kPhrases) + u' ' + g.un(kPhrases)
                            + u'\r');
        }

        if (!ecrire(dos + nom + QStringLiteral(".txt"), Store::CreerTxtFiche(f, naiss), st))
            break;
        ++st.fiches;
        nomsFiches << nom;

        // 6 records in 10 get a turnover file: a header line "<year>-<lines>" followed by the
        // column totals, then the lines themselves.
        if (g.chance(60)) {
            const int annees = g.entre(1, 5);
            const int lignes = g.entre(1, 4);
            QList<qint64> totaux(annees, 0);
            QStringList corps;
            for (int r = 0; r < lignes; ++r) {
                QString l = QStringLiteral("Désignation %1").arg(r + 1);
                for (int a = 0; a < annees; ++a) {
                    // A multiple of 100 from 0 to 20000; with two lines of 300 and 1200, that
                    // year's total reads "1 500".
                    const qint64 v = g.entre(0, 200) * 100;
                    totaux[a] += v;
                    l += u'\t' + montant(v);
                }
                corps << l;
            }
            // The newest year is this year, as in a folder in daily use.
            QString t = QStringLiteral("%1-%2").arg(QDate::currentDate().year()).arg(lignes);
            for (qint64 v : std::as_const(totaux))
                t += u'\t' + montant(v);
            t += u'\r' + corps.join(u'\r');
            if (!ecrire(dos + QStringLiteral("@@_ChiAff/") + nom + QStringLiteral("_$.txt"), t, st))
                break;
            ++st.chiAff;
        }
    }

    // Brand list: the base brand, then the others; one access file path now and then.
    QString marques = QStringLiteral("⊂  ⊃ ") + Localisation::Txt_MarqueBase() + kSep + u'\r';
    // Brands 0, 3 and 6 get an access file path after their separator.
    for (std::size_t k = 0; k < kMarques.size(); ++k) {
        marques += QString::fromUtf8(kMarques[k]) + kSep;
        if (k % 3 == 0)
            marques += dos + QStringLiteral("@@_Parametres/acces") + QString::number(k)
                       + QStringLiteral("/.htaccess");
        marques += u'\r';
    }
    ecrire(dos + QStringLiteral("@@_Parametres/ListeMarques.txt"), marques, st);

    // Event list: about one event per ten records, most linked to a record by name.
    QString evnts;
    // No event when no record was written, otherwise at least one: 5 records give 1 event, 250
    // give 25. The count uses nbFiches, not the records written.
    const int nbEv = nomsFiches.isEmpty() ? 0 : qMax(1, nbFiches / 10);
    for (int k = 0; k < nbEv; ++k) {
        const DateHeure d(QDate(2024, g.entre(1, 12), g.entre(1, 28)), QTime(12, 0));
        // Each line: an optional check mark (3 in 10), the SQL date, a phrase of at most 60
        // characters, and a record name in 8 draws of 10.
        evnts +=
            (g.chance(30) ? QStringLiteral("✓") : QString()) + kSep + d.SqlDateTime() + kSep
            + g.un(kPhrases).left(60) + kSep
            + (g.chance(80) ? nomsFiches.at(g.entre(0, int(nomsFiches.size()) - 1)) : QString())
            + u'\r';
    }
    // Set even when the event list then fails to be written.
    st.evenements = nbEv;
    ecrire(dos + QStringLiteral("@@_Parametres/ListeEvenmts.txt"), evnts, st);
    return st;
}

// path is built from tmp before stats uses it, following the order of the members; if the
// temporary folder is invalid, nothing is generated and its error is reported.
DossierTemp::DossierTemp(int nbFiches)
    : path(tmp.path() + u'/'),
      stats(tmp.isValid() ? Generer(path, nbFiches)
                          : Stats{0, 0, 0, 0, 0, false, tmp.errorString()})
{
    if (!stats.ok)
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(stats.erreur));
}

BaseDonnees IndexEvnts(int nbFiches, int nbEvnts, const QDate &jour)
{
    BaseDonnees bd;
    bd.Fiches.reserve(nbFiches);
    bd.TabDateNaiss.reserve(2 * nbFiches);
    // Person 2i and 2i+1 of record i point to entries 2i and 2i+1 of TabDateNaiss, appended in
    // that order below.
    for (int i = 0; i < nbFiches; ++i) {
        Fiche f;
        f.setCP_NomFich(QStringLiteral("Client %1").arg(i));
        f.setCPEtsNom(QLatin1Char('\t') + f.CP_NomFich().toString());
        f.setCPPersDateId(QStringLiteral("\t%1\t%2").arg(2 * i).arg(2 * i + 1));
        f.setCPPersPrenom(QStringLiteral("\tAnne\tMarc"));
        f.setCPPersNom(QStringLiteral("\tRoy %1\tLe %1").arg(i));
        f.setCPPersFnct(QStringLiteral("\tGérante\t"));
        bd.Fiches.append(f);
        for (int p = 0; p < 2; ++p)
            bd.TabDateNaiss.append(
                DateHeure(QDate(1950, 1, 1).addDays((7 * i + 13 * p) % 20000), QTime(12, 0)));
    }
    for (int k = 0; k < nbEvnts; ++k) {
        // Every seventh event, from k = 0, is important.
        bd.TbEvntChM.append(k % 7 == 0);
        bd.TbEvntDate.append(
            DateHeure(jour.addDays(k % 2 ? k % 300 + 1 : -(k % 300) - 1), QTime(12, 0)));
        bd.TbEvntTxt.append(QStringLiteral("Événement %1").arg(k));
        // k % 3 == 0 gives -1, no linked record; every other event stores k.
        bd.TbEvntNoF.append(k % 3 == 0 ? -1 : k);
    }
    return bd;
}

} // namespace GenDb
