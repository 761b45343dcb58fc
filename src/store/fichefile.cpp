#include "store/fichefile.h"

#include "common/fncts.h"
#include "common/localisation.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace Store {
namespace {

constexpr QChar CR = u'\r';

// Where c first occurs in v from position from (at least 0) on, or -1. The lines and values a
// record's text is cut into are a few dozen characters: a plain loop finds a character there
// faster than the library's search, whose calls and setup cost more than the search itself
// (a record's parse about a tenth faster).
qsizetype chercher(QStringView v, QChar c, qsizetype from = 0)
{
    const char16_t *d = v.utf16();
    const char16_t x = c.unicode();
    for (qsizetype i = from; i < v.size(); ++i)
        if (d[i] == x)
            return i;
    return -1;
}

// The same for a text s.
qsizetype chercher(QStringView v, QStringView s, qsizetype from)
{
    if (s.isEmpty())
        return from <= v.size() ? from : -1;
    const char16_t *d = v.utf16(), *t = s.utf16();
    for (qsizetype i = chercher(v, s.front(), from); i >= 0 && i + s.size() <= v.size();
         i = chercher(v, s.front(), i + 1)) {
        qsizetype k = 1;
        while (k < s.size() && d[i + k] == t[k])
            ++k;
        if (k == s.size())
            return i;
    }
    return -1;
}
constexpr QStringView kSepSection = u"\r=============="; // CR + 14 "=": starts every section line
constexpr QStringView kSepBloc = u"--------------------------------------------------"; // 50 "-"

struct LignesSection
{
    QString marques, ste, contacts, notes, rapports, autres;
};

// 14 "=", a blank, the label, then "=" up to 50 characters.
QString ligneSection(const QString &label)
{
    QString s = QString(14, u'=') + u' ' + label + QString(50, u'=');
    s.truncate(50);
    return s;
}

const LignesSection &lignesSection()
{
    static const LignesSection l{
        ligneSection(Localisation::StTextMarques()),  ligneSection(Localisation::StTextSte()),
        ligneSection(Localisation::StTextContacts()), ligneSection(Localisation::StTextNotes()),
        ligneSection(Localisation::StTextRapports()), ligneSection(Localisation::StTextAutres())};
    return l;
}

// Walks the items of a multi-value field in order. Past the last item it gives "".
class Items
{
public:
    explicit Items(QStringView multi)
        : m_v(multi),
          m_pos(chercher(multi, u'\t'))
    {}
    QStringView next()
    {
        if (m_pos < 0)
            return {};
        qsizetype end = chercher(m_v, u'\t', m_pos + 1);
        const QStringView item = m_v.sliced(m_pos + 1, (end < 0 ? m_v.size() : end) - m_pos - 1);
        m_pos = end;
        return item;
    }

private:
    QStringView m_v;
    qsizetype m_pos;
};

// A long separator: a run of one character repeated, after a first character of another kind or
// none (CR and 14 "=" for a section line, 50 "-" for a block line).
struct SepLong
{
    constexpr SepLong(QStringView t, bool ligne = false)
        : texte(t),
          premier(t.size() > 1 && t[0] != t[1] ? t[0] : QChar()),
          repete(t.back()),
          ligneEntiere(ligne)
    {}
    QStringView texte;
    QChar premier; // null for none
    QChar repete;
    // The separator is a line of its own: it follows a CR and nothing but the repeated
    // character follows it up to the line's end. A block line is one; a section line goes on
    // with its label.
    bool ligneEntiere;

    // Where the separator first occurs in v from position from on; -1 when it does not. The
    // repeated character is looked for (rare in a record's text but in these lines, and found by
    // a vector search), then the run it starts is checked and passed over whole: a run too short,
    // not after the first character, or (for a line of its own) with other text beside it on
    // its line, holds no separator anywhere in it.
    qsizetype indexIn(QStringView v, qsizetype from) const
    {
        const qsizetype avant = premier.isNull() ? 0 : 1;
        const qsizetype longueur = texte.size() - avant;
        for (qsizetype p = from + avant; p < v.size();) {
            p = v.indexOf(repete, p);
            if (p < 0)
                return -1;
            qsizetype fin = p + 1;
            while (fin < v.size() && v[fin] == repete)
                ++fin;
            if (fin - p >= longueur && (avant == 0 || v[p - 1] == premier)
                && (!ligneEntiere
                    || (p > 0 && v[p - 1] == CR && (fin == v.size() || v[fin] == CR))))
                return p - avant;
            p = fin;
        }
        return -1;
    }
};

constexpr SepLong kSepLongSection(kSepSection);
// A line of 50 "-" or more and nothing else: a hand-edited line that holds such a run beside
// other text ("-" then "=", letters) is text, never split, so that it reads and is written back
// as it is.
constexpr SepLong kSepLongBloc(kSepBloc, true);

const SepLong &sepSection()
{
    return kSepLongSection;
}

const SepLong &sepBloc()
{
    return kSepLongBloc;
}

// Cuts a text at a separator, one piece at a time; after the last piece every call gives "".
// A long separator is looked for by its repeated character, which skips most of the text instead
// of stopping at each of its first character (every line end for a section line).
class Decoupe
{
public:
    Decoupe(QStringView text, QStringView sep)
        : m_v(text),
          m_sep(sep)
    {}
    Decoupe(QStringView text, const SepLong &sep)
        : m_v(text),
          m_sep(sep.texte),
          m_long(&sep)
    {}
    QStringView next()
    {
        if (m_done)
            return {};
        const qsizetype p = m_long              ? m_long->indexIn(m_v, m_pos)
                            : m_sep.size() == 1 ? chercher(m_v, m_sep.front(), m_pos)
                                                : chercher(m_v, m_sep, m_pos);
        if (p < 0) {
            m_done = true;
            return m_v.sliced(m_pos);
        }
        const QStringView piece = m_v.sliced(m_pos, p - m_pos);
        m_pos = p + m_sep.size();
        // A separator that is a line of its own ends at its line's end, however long its run:
        // what follows it on that line is more of the run, never the next piece's text.
        if (m_long && m_long->ligneEntiere) {
            while (m_pos < m_v.size() && m_v[m_pos] == m_long->repete)
                ++m_pos;
        }
        return piece;
    }
    bool done() const { return m_done; }

private:
    QStringView m_v;
    QStringView m_sep;
    const SepLong *m_long = nullptr;
    qsizetype m_pos = 0;
    bool m_done = false;
};

// A value of a header line or of a block never holds a TAB: in a multi-value field a TAB starts
// the next item (a TAB in "12 rue<TAB>des Lilas" would make a phantom establishment), and in the
// main list's rows it starts the next column. A TAB left in a value of a hand-edited file, once
// the line has been cut at its in-line separators, is read as a blank, so no text is lost.
void ajouterSansTab(QString &out, QStringView v)
{
    const qsizetype debut = out.size();
    out += v;
    for (qsizetype p = chercher(v, u'\t'); p >= 0; p = chercher(v, u'\t', p + 1))
        out[debut + p] = u' ';
}

// Built at its exact size; "" stays a null string, as an empty value always was.
QString sansTab(QStringView v)
{
    if (v.isEmpty())
        return {};
    QString r(v.data(), v.size());
    r.replace(u'\t', u' '); // in place: the string is r's alone
    return r;
}

// Field k (from 1) of a line cut at the in-line separator; "" when missing.
QStringView champ(QStringView line, int k)
{
    Decoupe d(line, SepInLigne);
    QStringView f;
    for (int i = 0; i < k; ++i)
        f = d.next();
    return f;
}

// Everything after the first CR. A piece that opens a section starts with the rest of the
// section line, which is never data: without a CR it gives nothing. A later block (after a block
// separator line) without a CR is kept whole.
QStringView apresPremiereLigne(QStringView piece, bool ouvreSection)
{
    const qsizetype p = chercher(piece, CR);
    if (p < 0)
        return ouvreSection ? QStringView() : piece;
    return piece.sliced(p + 1);
}

// An access id and code keep their value only as "id:code" with neither part empty and no
// other colon, or as a text without any colon; every other shape becomes ":" (both empty). The
// caller makes each TAB a blank, which changes no colon's place.
QStringView regleIdCode(QStringView v)
{
    const qsizetype p0 = chercher(v, u':', 1); // searched from the second character
    const qsizetype p = p0 < 0 ? 0 : p0 + 1;   // 1-based, 0 for none
    if (p >= v.size())
        return u":";
    if (chercher(v, u':', p) >= 0) // after position p, or anywhere when p is 0
        return u":";
    return v;
}

// The values of the blocks of one section, field by field, before they become multi-value
// fields: each field is then built in one allocation.
template<int N>
using Blocs = QVarLengthArray<std::array<QStringView, N>, 8>;

// Each field is built in the record's buffer of texts: an item per block, each after a TAB.
template<int N>
void remplir(const Blocs<N> &blocs, TextesFiche &tx, const std::array<Fiche::Texte, N> &champs)
{
    if (blocs.isEmpty())
        return;
    for (int k = 0; k < N; ++k) {
        QString &t = tx.ouvrir(champs[k]);
        for (const auto &b : blocs) {
            t += u'\t';
            ajouterSansTab(t, b[k]);
        }
        tx.fermer(champs[k]);
    }
}

void appendLigne(QString &out, QStringView a)
{
    out += a;
    out += CR;
}

void appendLigne(QString &out, QStringView a, QStringView b)
{
    out += a;
    out += SepInLigne;
    out += b;
    out += CR;
}

} // namespace

QString CreerTxtFiche(const Fiche &f, const QList<DateHeure> &tabDateNaiss)
{
    const LignesSection &sec = lignesSection();
    QString out;
    out.reserve(600 + f.CP_CodeClient().size() + f.CP_SiteWeb().size() + f.CP_IdCodeAcces().size()
                + f.CP_Marque().size() + f.CPEtsNom().size() + f.CPEtsRue().size()
                + f.CPEtsRuZip().size() + f.CPEtsCodePost().size() + f.CPEtsVille().size()
                + f.CPEtsPays().size() + f.CPPersFnct().size() + f.CPPersPrenom().size()
                + f.CPPersNom().size() + f.CPPersTel().size() + f.CPPersPort().size()
                + f.CPPersEmail().size()
                + 60 * qsizetype(NbItems(f.CPEtsNom()) + NbItems(f.CPPersFnct()))
                + f.CP_Note().size() + f.CP_Rapport().size());

    appendLigne(out, Localisation::StTextCodeClient(), f.CP_CodeClient());
    out += Localisation::StTextType();
    out += SepInLigne;
    out += f.CP_Type();
    out += SepInLigne;
    out += SepInLigne;
    appendLigne(out, Localisation::StTextRang(), f.CP_Rang());
    appendLigne(out, Localisation::StTextSiteWeb(), f.CP_SiteWeb());
    appendLigne(out, Localisation::StTextIdCodeAcces(), f.CP_IdCodeAcces());
    appendLigne(out, Localisation::Pref_StTextFormatDate(), QString::number(f.CP_NoFormDate));
    out += CR;

    appendLigne(out, sec.marques);
    if (!f.CP_Marque().isEmpty())
        appendLigne(out, f.CP_Marque());
    out += CR;

    appendLigne(out, sec.ste);
    {
        const int n = NbItems(f.CPEtsNom());
        Items nom(f.CPEtsNom()), rue(f.CPEtsRue()), zip(f.CPEtsRuZip()), cp(f.CPEtsCodePost()),
            ville(f.CPEtsVille()), pays(f.CPEtsPays());
        for (int k = 1; k <= n; ++k) {
            if (k > 1)
                appendLigne(out, kSepBloc);
            appendLigne(out, nom.next());
            appendLigne(out, rue.next());
            appendLigne(out, zip.next());
            appendLigne(out, cp.next(), ville.next());
            appendLigne(out, pays.next());
        }
    }
    out += CR;

    appendLigne(out, sec.contacts);
    {
        const int n = NbItems(f.CPPersFnct());
        Items fnct(f.CPPersFnct()), prenom(f.CPPersPrenom()), nom(f.CPPersNom()),
            tel(f.CPPersTel()), port(f.CPPersPort()), email(f.CPPersEmail()),
            dateId(f.CPPersDateId());
        QString slotsManquants;
        for (int k = 1; k <= n; ++k) {
            if (k > 1)
                appendLigne(out, kSepBloc);
            appendLigne(out, fnct.next());
            appendLigne(out, prenom.next(), nom.next());
            appendLigne(out, tel.next());
            appendLigne(out, port.next());
            appendLigne(out, email.next());
            // A person without a usable slot (no item, an item that is no number, a slot the
            // store lacks) gets an empty line: never another person's birth date.
            const QStringView id = dateId.next();
            const int slot = SlotDateNaiss(id);
            if (slot >= 0 && slot < tabDateNaiss.size()) {
                appendLigne(out, DateHeureToTxt(tabDateNaiss.at(slot), f.CP_NoFormDate, 0));
            } else {
                out += CR;
                if (slotsManquants.isEmpty())
                    slotsManquants = QStringLiteral("CreerTxtFiche, ") + f.CP_NomFich().toString()
                                     + QStringLiteral("\nCPPersDateId = \"") + id.toString()
                                     + QStringLiteral("\"\nUBound(TabDateNaiss) = ")
                                     + QString::number(tabDateNaiss.size() - 1);
            }
        }
        if (!slotsManquants.isEmpty())
            Fncts::ErrorReport(slotsManquants);
    }
    out += CR;

    appendLigne(out, sec.notes);
    {
        // The reader drops every CR at the end of the notes: they are not written either, so
        // that what is read and written again gives the same text.
        QStringView note(f.CP_Note());
        while (note.endsWith(CR))
            note.chop(1);
        if (!note.isEmpty())
            appendLigne(out, note);
    }
    out += CR;

    appendLigne(out, sec.rapports);
    appendLigne(out, f.CP_Rapport());
    appendLigne(out, sec.autres);
    return out;
}

QString CreerTxtFiche(const BaseDonnees &bd, int noFiche)
{
    if (noFiche < 0 || noFiche >= bd.Fiches.size()) {
        Fncts::ErrorReport(QStringLiteral("CreerTxtFiche, NoFiche = %1\nFinFiches = %2")
                               .arg(noFiche)
                               .arg(bd.FinFiches()));
        return {};
    }
    return CreerTxtFiche(bd.Fiches.at(noFiche), bd.TabDateNaiss);
}

Fiche LireFiche(QStringView texte, QList<DateHeure> &tabDateNaiss)
{
    Fiche f;
    TextesFiche textes;
    LireFiche(textes, f, texte, tabDateNaiss);
    textes.appliquer(f);
    return f;
}

void TextesFiche::vider()
{
    m_tampon.truncate(0);
    m_debut.fill(0);
    m_taille.fill(0);
}

void TextesFiche::set(Fiche::Texte t, QStringView v)
{
    m_debut[std::size_t(t)] = m_tampon.size();
    m_taille[std::size_t(t)] = v.size();
    m_tampon += v;
}

void TextesFiche::setSansTab(Fiche::Texte t, QStringView v)
{
    m_debut[std::size_t(t)] = m_tampon.size();
    m_taille[std::size_t(t)] = v.size();
    ajouterSansTab(m_tampon, v);
}

QString &TextesFiche::ouvrir(Fiche::Texte t)
{
    m_debut[std::size_t(t)] = m_tampon.size();
    return m_tampon;
}

void TextesFiche::fermer(Fiche::Texte t)
{
    m_taille[std::size_t(t)] = m_tampon.size() - m_debut[std::size_t(t)];
}

QStringView TextesFiche::texte(Fiche::Texte t) const
{
    return QStringView(m_tampon).sliced(m_debut[std::size_t(t)], m_taille[std::size_t(t)]);
}

void TextesFiche::appliquer(Fiche &f) const
{
    std::array<QStringView, Fiche::kNbTextes> v;
    for (int k = 0; k < Fiche::kNbTextes; ++k)
        v[std::size_t(k)] = texte(Fiche::Texte(k));
    f.setTextes(v);
}

void LireFiche(TextesFiche &tx, Fiche &f, QStringView texte, QList<DateHeure> &tabDateNaiss,
               bool ecrireIds)
{
    using T = Fiche::Texte;
    tx.vider();
    // Pieces: header, brands, company, contacts, notes, reports; the closing section and
    // anything after it are ignored.
    Decoupe pieces(texte, sepSection());
    const QStringView entete = pieces.next();
    const QStringView marques = pieces.next();
    const QStringView ste = pieces.next();
    const QStringView contacts = pieces.next();
    const QStringView notes = pieces.next();
    const QStringView rapports = pieces.next();

    {
        Decoupe lignes(entete, QStringView(&CR, 1));
        tx.setSansTab(T::CP_CodeClient, champ(lignes.next(), 2));
        const QStringView l2 = lignes.next();
        tx.setSansTab(T::CP_Type, champ(l2, 2));
        tx.setSansTab(T::CP_Rang, champ(l2, 5));
        tx.setSansTab(T::CP_SiteWeb, champ(lignes.next(), 2));
        tx.setSansTab(T::CP_IdCodeAcces, regleIdCode(champ(lignes.next(), 2)));
        f.CP_NoFormDate = ValEnt(champ(lignes.next(), 2));
    }
    // A number outside the six orders (a hand-edited file) has its dates read day / month /
    // year; the record keeps the order that was really used, so writing it back states the
    // truth instead of reporting an unknown order once per birth date.
    if (f.CP_NoFormDate < 0 || f.CP_NoFormDate > 5)
        f.CP_NoFormDate = 1;
    const PosJMA pos = DefPosJMA(f.CP_NoFormDate);

    {
        Decoupe lignes(marques, QStringView(&CR, 1));
        lignes.next();
        tx.setSansTab(T::CP_Marque, lignes.next());
    }

    {
        Blocs<6> ets;
        Decoupe blocs(ste, sepBloc());
        for (bool premier = true; !blocs.done(); premier = false) {
            const QStringView bloc = apresPremiereLigne(blocs.next(), premier);
            if (bloc.isEmpty())
                continue;
            Decoupe l(bloc, QStringView(&CR, 1));
            const QStringView nom = l.next(), rue = l.next(), zip = l.next(), l4 = l.next(),
                              pays = l.next();
            ets.append({nom, rue, zip, champ(l4, 1), champ(l4, 2), pays});
        }
        remplir<6>(ets, tx,
                   {T::CPEtsNom, T::CPEtsRue, T::CPEtsRuZip, T::CPEtsCodePost, T::CPEtsVille,
                    T::CPEtsPays});
    }

    {
        Blocs<6> pers;
        Decoupe blocs(contacts, sepBloc());
        for (bool premier = true; !blocs.done(); premier = false) {
            const QStringView bloc = apresPremiereLigne(blocs.next(), premier);
            if (bloc.isEmpty())
                continue;
            Decoupe l(bloc, QStringView(&CR, 1));
            const QStringView fnct = l.next(), l2 = l.next(), tel = l.next(), port = l.next(),
                              email = l.next(), naiss = l.next();
            pers.append({fnct, champ(l2, 1), champ(l2, 2), tel, port, email});
            tabDateNaiss.append(chercher(naiss, u'\t') >= 0
                                    ? GetDateheure(sansTab(naiss), pos, true)
                                    : GetDateheure(naiss, pos, true));
        }
        remplir<6>(pers, tx,
                   {T::CPPersFnct, T::CPPersPrenom, T::CPPersNom, T::CPPersTel, T::CPPersPort,
                    T::CPPersEmail});
        if (ecrireIds && !pers.isEmpty()) {
            QString &ids = tx.ouvrir(T::CPPersDateId);
            for (qsizetype k = tabDateNaiss.size() - pers.size(); k < tabDateNaiss.size(); ++k) {
                ids += u'\t';
                ids += QString::number(k);
            }
            tx.fermer(T::CPPersDateId);
        }
    }

    {
        QStringView n = apresPremiereLigne(notes, true);
        while (n.endsWith(CR))
            n.chop(1);
        tx.set(T::CP_Note, n);
    }
    tx.set(T::CP_Rapport, apresPremiereLigne(rapports, true));
}

void CreerTabFiche(BaseDonnees &bd, const QString &nom, const DateHeure &dateModif,
                   QStringView texte)
{
    Fiche f = LireFiche(texte, bd.TabDateNaiss);
    f.setCP_NomFich(nom);
    f.CP_DateModif = dateModif;
    bd.Fiches.append(std::move(f));
}

} // namespace Store
