/*
 * Reads vCard files into contacts and serves a folder of them as an address book. Parse makes two
 * passes over a file. First it unfolds the bytes into content lines and parses each into a Ligne,
 * collecting the bytes of values that name no single-byte charset and are not UTF-8, so that
 * CodePage::Devine picks one code page for the whole file. Then it decodes each value and follows
 * BEGIN/END nesting to fill one Card per top-level vCard. LireDossier parses the .vcf files of one
 * folder and names the problem files. Groups sorts the cards into groups by subfolder and by
 * category.
 */
#include "import/vcard.h"

#include "common/localisation.h"
#include "import/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Files bigger than this are no address book export; they are passed over unread.
constexpr qint64 kTailleMax = 64 * 1024 * 1024;

// One content line, filled by LireLigne: its name, its parameters and its still-encoded value.
struct Ligne
{
    QByteArray nom;                                   // upper case, without its group prefix
    QList<std::pair<QByteArray, QStringList>> params; // key upper case, values as given
    QByteArray valeur;                                // raw bytes, still encoded

    QStringList Param(QByteArrayView key) const
    {
        // Gathers the values of every parameter with this key, in file order; the key must be
        // upper case, since keys are stored that way.
        QStringList out;
        for (const auto &[k, v] : params)
            if (k == key)
                out += v;
        return out;
    }
    // The types, a quoted list ("voice,cell") cut into its values.
    QStringList Types() const
    {
        QStringList out;
        // ValeursParam has already dropped the quotes, so TYPE="voice,cell" arrives as the one
        // value "voice,cell", which is split here into "voice" and "cell".
        for (const QString &v : Param("TYPE"))
            out += v.split(u',');
        return out;
    }
    bool AType(QStringView t) const
    {
        for (const QString &v : Types())
            if (v.trimmed().compare(t, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // Lower is preferred: PREF=n (4.0), TYPE=PREF (3.0, 2.1), else last.
    int Preference() const
    {
        // PREF=2 gives 2. PREF=0 or a non-number falls through to the TYPE test. TYPE=pref gives
        // 1, and no mark gives 1000, so unmarked values sort after marked ones.
        const QStringList p = Param("PREF");
        if (!p.isEmpty()) {
            bool ok = false;
            const int n = p.first().toInt(&ok);
            if (ok && n >= 1)
                return n;
        }
        return AType(u"pref") ? 1 : 1000;
    }
};

bool EstQuotedPrintable(QByteArrayView tete)
{
    // The whole header is searched, so both ENCODING=QUOTED-PRINTABLE and the bare 2.1 form match.
    return tete.toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

// The part of a line before its value's ':' (quoted parameter values may hold one).
qsizetype FinTete(QByteArrayView l)
{
    // Quotes toggle, so a ':' inside a quoted parameter value does not end the header; -1 means
    // the line has no value separator.
    bool guillemets = false;
    for (qsizetype i = 0; i < l.size(); ++i) {
        const char c = l.at(i);
        if (c == '"')
            guillemets = !guillemets;
        else if (c == ':' && !guillemets)
            return i;
    }
    return -1;
}

// Physical lines joined into content lines.
QList<QByteArray> Deplier(const QByteArray &data)
{
    QList<QByteArray> out;
    QByteArray cour;
    // Set while the content line being built ended with a quoted-printable soft line break.
    bool qpSuite = false;
    qsizetype p = 0;
    // The loop runs up to p == size so that a last line without LF is read; it stops after the
    // segment that reaches the end.
    while (p <= data.size()) {
        qsizetype e = data.indexOf('\n', p);
        if (e < 0)
            e = data.size();
        QByteArray l = data.mid(p, e - p);
        p = e + 1;
        if (l.endsWith('\r'))
            l.chop(1);
        if (qpSuite) {
            // A quoted-printable continuation is appended whole; its first character is not
            // dropped as folding would drop it.
            cour += l;
        } else if (!l.isEmpty() && (l.at(0) == ' ' || l.at(0) == '\t') && !cour.isEmpty()) {
            cour += l.mid(1);
        } else {
            // An empty content line is never appended, so blank physical lines vanish.
            if (!cour.isEmpty())
                out.append(cour);
            cour = l;
        }
        // A quoted-printable value whose line ends with "=" goes on at the next line.
        const qsizetype t = FinTete(cour);
        // The test runs on the whole joined line after each physical line, because a header can
        // only be found once its ':' is present.
        qpSuite = t >= 0 && cour.endsWith('=') && EstQuotedPrintable(QByteArrayView(cour).first(t));
        // The '=' is removed, so the decoder never sees the soft break.
        if (qpSuite)
            cour.chop(1);
        if (e == data.size())
            break;
    }
    if (!cour.isEmpty())
        out.append(cour);
    return out;
}

QStringList ValeursParam(QByteArrayView v)
{
    QStringList out;
    QByteArray cour;
    bool guillemets = false;
    for (const char c : v) {
        if (c == '"')
            guillemets = !guillemets;
        else if (c == ',' && !guillemets) {
            out << QString::fromUtf8(cour);
            cour.clear();
        } else
            cour += c;
    }
    out << QString::fromUtf8(cour);
    return out;
}

bool LireLigne(const QByteArray &l, Ligne &out)
{
    const qsizetype t = FinTete(l);
    // No ':' at all, or a ':' in first place (no name), is not a property.
    if (t <= 0)
        return false;
    const QByteArrayView tete = QByteArrayView(l).first(t);
    // The value is everything after the first unquoted ':', later colons included.
    out.valeur = l.mid(t + 1);
    // Parameters are cut at the ';' outside quotes.
    QList<QByteArray> morceaux;
    QByteArray cour;
    bool guillemets = false;
    for (const char c : tete) {
        if (c == '"')
            guillemets = !guillemets;
        // A quote is kept in its piece; ValeursParam removes it later.
        if (c == ';' && !guillemets) {
            morceaux.append(cour);
            cour.clear();
        } else {
            cour += c;
        }
    }
    morceaux.append(cour);
    // A group prefix goes: "item1.EMAIL" gives "EMAIL".
    QByteArray nom = morceaux.takeFirst().trimmed().toUpper();
    const qsizetype point = nom.lastIndexOf('.');
    if (point >= 0)
        nom = nom.mid(point + 1);
    out.nom = nom;
    out.params.clear();
    for (const QByteArray &m : std::as_const(morceaux)) {
        const qsizetype eg = m.indexOf('=');
        if (eg < 0) // 2.1: a bare type ("WORK", "QUOTED-PRINTABLE")
            out.params.append({m.trimmed().toUpper() == "QUOTED-PRINTABLE" ? QByteArray("ENCODING")
                                                                           : QByteArray("TYPE"),
                               ValeursParam(m.trimmed())});
        else
            out.params.append({m.first(eg).trimmed().toUpper(), ValeursParam(m.sliced(eg + 1))});
    }
    // A line whose name is empty, such as ";X=1:v", is rejected.
    return !out.nom.isEmpty();
}

int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any character that is not a hex digit gives -1.
    return -1;
}

QByteArray DecoderQP(QByteArrayView v)
{
    QByteArray out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v.at(i);
        // "=" followed by two hex digits becomes one byte ("=C3=A9" gives C3 A9). An "=" without
        // them, as in "=ZZ" or at the end, stays as it is.
        if (c == '=' && i + 2 < v.size() + 0 && Hex(v.at(i + 1)) >= 0 && Hex(v.at(i + 2)) >= 0) {
            out += char(Hex(v.at(i + 1)) * 16 + Hex(v.at(i + 2)));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// What a file's values are decoded with.
struct Decodage
{
    bool texte = false; // the file was UTF-16 or UTF-32: its values are UTF-8 already
    QString codePage;   // for the values that name no charset and are not UTF-8
};

QString DecoderOctets(const QByteArray &b, const QString &charset, const Decodage &dec)
{
    // The order of tries: the charset the value names, when the decoder knows it and it decodes
    // without error; then strict UTF-8; then the file's guessed code page. Latin-1 comes last and
    // accepts any bytes. A lone E9 byte fails UTF-8 and so reaches the code page.
    if (!charset.isEmpty()) {
        QStringDecoder d(charset.toLatin1().constData());
        if (d.isValid()) {
            QString s = d.decode(b);
            if (!d.hasError())
                return s;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    // A code page name the decoder does not know leads to Latin-1.
    QStringDecoder cp(dec.codePage.toLatin1().constData());
    if (cp.isValid())
        return cp.decode(b);
    return QString::fromLatin1(b);
}

bool EstQP(const Ligne &l)
{
    for (const QString &e : l.Param("ENCODING"))
        if (e.compare(u"QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The value's bytes once quoted-printable is undone.
QByteArray OctetsValeur(const Ligne &l)
{
    return EstQP(l) ? DecoderQP(l.valeur) : l.valeur;
}

QString TexteValeur(const Ligne &l, const Decodage &dec)
{
    const QByteArray octets = OctetsValeur(l);
    // A file read as UTF-16 holds characters: only bytes quoted-printable gives back are in the
    // charset the value names.
    if (dec.texte && !EstQP(l))
        return QString::fromUtf8(octets);
    const QStringList cs = l.Param("CHARSET");
    // Only the first CHARSET counts.
    return DecoderOctets(octets, cs.isEmpty() ? QString() : cs.first(), dec);
}

bool EstBinaire(const Ligne &l)
{
    // Values encoded as B or BASE64 are treated as binary, and their text is never decoded.
    for (const QString &e : l.Param("ENCODING"))
        if (e.compare(u"B", Qt::CaseInsensitive) == 0
            || e.compare(u"BASE64", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Cuts a value at the separator sep where no backslash escapes it, then undoes the escapes.
QStringList Decouper(QStringView v, QChar sep)
{
    // "\n" and "\N" give a line feed; "\\", "\,", "\;" and "\:" give the character. Any other
    // escape, and a lone trailing backslash, stay as written. "a\;b;c" cut at ';' gives "a;b" and
    // "c".
    QStringList out;
    QString cour;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == u'\\' && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            if (n == u'n' || n == u'N')
                cour += u'\n';
            else if (n == u'\\' || n == u',' || n == u';' || n == u':')
                cour += n;
            else {
                cour += c;
                cour += n;
            }
        } else if (c == sep) {
            out << cour;
            cour.clear();
        } else {
            cour += c;
        }
    }
    out << cour;
    return out;
}

QString Texte(QStringView v)
{
    return Decouper(v, QChar()).join(QString()); // QChar() never occurs: no cut
}

QString Composant(const QStringList &l, int k)
{
    // A component the value lacks is "".
    return k < l.size() ? l.at(k) : QString();
}

QDate LireDate(QString v)
{
    // A time part goes: "1980-04-15T00:00:00Z" reads as "1980-04-15", and "19800415" matches the
    // second format.
    v = v.trimmed();
    const qsizetype t = v.indexOf(u'T');
    if (t >= 0)
        v.truncate(t);
    if (v.startsWith(u"--")) // a day without a year is no date
        return {};
    for (const char *format : {"yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(v, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QString LabelTel(const Ligne &l)
{
    // cell or mobile wins over work, and work over home: TYPE=work,cell gives "Mobile". Otherwise
    // the first type that is neither voice nor pref is used, capitalised: "FAX" gives "Fax".
    if (l.AType(u"cell") || l.AType(u"mobile"))
        return QStringLiteral("Mobile");
    if (l.AType(u"work"))
        return QStringLiteral("Work");
    if (l.AType(u"home"))
        return QStringLiteral("Home");
    for (const QString &t : l.Types())
        if (t.compare(u"voice", Qt::CaseInsensitive) != 0
            && t.compare(u"pref", Qt::CaseInsensitive) != 0 && !t.isEmpty())
            return t.left(1).toUpper() + t.mid(1).toLower();
    return {};
}

template<typename T>
void TrierParPreference(QList<std::pair<int, T>> &l)
{
    // The sort is stable, so values with equal preference keep their file order.
    std::stable_sort(l.begin(), l.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
}

} // namespace

namespace VCard {

bool SansTexte(const QByteArray &data)
{
    bool texte = false;
    // After the same conversion Parse applies, a file holding nothing but blanks counts as having
    // no text.
    return CodePage::TexteDuFichier(data, texte).trimmed().isEmpty();
}

QList<Card> Parse(const QByteArray &data)
{
    Decodage dec;
    const QByteArray octets = CodePage::TexteDuFichier(data, dec.texte);

    // The content lines first: the code page of the values without a charset is chosen from all
    // of them.
    QList<Ligne> contenus;
    QString indice;
    QByteArray echantillon;
    for (const QByteArray &brute : Deplier(octets)) {
        Ligne l;
        if (!LireLigne(brute, l))
            continue;
        const QStringList cs = l.Param("CHARSET");
        // indice is the first single-byte charset any line names. CharsetOctet gives "" for UTF
        // charsets, so such a line leaves indice for a later one.
        if (indice.isEmpty() && !cs.isEmpty())
            indice = CodePage::CharsetOctet(cs.first());
        // The sample skips files converted from UTF-16/32, binary values and values naming a
        // single-byte charset. Valid UTF-8 values are left out too, since they decode as UTF-8
        // before the code page is tried.
        if (!dec.texte && !EstBinaire(l)
            && (cs.isEmpty() || CodePage::CharsetOctet(cs.first()).isEmpty())) {
            const QByteArray v = OctetsValeur(l);
            if (!CodePage::EstUtf8(v)) {
                echantillon += v;
                echantillon += '\n';
            }
        }
        contenus.append(std::move(l));
    }
    // Guessed once per file: all the file's values without a charset share this code page.
    dec.codePage = CodePage::Devine(indice, echantillon);

    QList<Card> cards;
    Card cour;
    QString fn;
    bool aN = false;
    bool contenu = false;    // the card being read holds a property
    bool apresAgent = false; // the last property was a 2.1 AGENT, whose card follows
    // 0 outside any card, 1 inside a top-level card, more inside a card nested in it.
    int profondeur = 0;
    QList<std::pair<int, QString>> emails;
    QList<std::pair<int, ContactAddress>> adresses;
    // Resets everything kept for one card; called at each top-level BEGIN and after each card is
    // finished.
    const auto commencer = [&] {
        cour = Card();
        fn.clear();
        aN = false;
        contenu = false;
        emails.clear();
        adresses.clear();
    };
    const auto finir = [&](bool complete) {
        Contact &c = cour.contact;
        // FN serves as the last name only when the card had no N.
        if (!aN)
            c.LastName = fn;
        // Emails and addresses are ordered by preference once the card ends; phone numbers keep
        // their file order.
        TrierParPreference(emails);
        for (const auto &e : std::as_const(emails))
            c.EmailAddresses << e.second;
        TrierParPreference(adresses);
        for (const auto &a : std::as_const(adresses))
            c.Addresses << a.second;
        // A card counts as complete only when its END was read.
        c.Incomplete = !complete;
        cards.append(std::move(cour));
        commencer();
    };
    for (const Ligne &l : std::as_const(contenus)) {
        // Binary values are never decoded; they read as "".
        const QString v = EstBinaire(l) ? QString() : TexteValeur(l, dec);
        if (l.nom == "BEGIN" && v.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            // A BEGIN at depth 1 that does not follow an empty AGENT closes the card before it as
            // cut short and starts a new one. After an empty AGENT (the 2.1 form, whose card
            // follows), the BEGIN nests to depth 2 instead, and that card's properties are
            // skipped.
            if (profondeur == 1 && !apresAgent) {
                // A card that begins inside another that is not an agent's: the one before was
                // cut short.
                finir(false);
                profondeur = 0;
            }
            if (profondeur++ == 0)
                commencer();
            apresAgent = false;
            continue;
        }
        // Only the very next line may be the agent's BEGIN.
        apresAgent = false;
        if (l.nom == "END" && v.trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0) {
            // An END outside any card is ignored; the END of a nested card only lowers the depth.
            if (profondeur > 0 && --profondeur == 0)
                finir(true);
            continue;
        }
        if (profondeur != 1) // outside a card, or inside a card held by another (2.1 AGENT)
            continue;
        Contact &c = cour.contact;
        if (l.nom != "VERSION")
            contenu = true;
        if (l.nom == "AGENT") {
            apresAgent = v.trimmed().isEmpty();
        } else if (l.nom == "ORG") {
            // The first ORG wins, and only its first component (the organisation, not its units).
            if (c.CompanyName.isEmpty())
                c.CompanyName = Composant(Decouper(v, u';'), 0);
        } else if (l.nom == "TITLE") {
            if (c.JobTitle.isEmpty())
                c.JobTitle = Texte(v);
        } else if (l.nom == "N") {
            const QStringList n = Decouper(v, u';');
            // N is family;given;..., so component 0 is the last name and component 1 the first
            // name.
            c.LastName = Composant(n, 0);
            c.FirstName = Composant(n, 1);
            aN = true;
        } else if (l.nom == "FN") {
            fn = Texte(v);
        } else if (l.nom == "NOTE") {
            // Several NOTEs are joined by LF.
            c.Note += (c.Note.isEmpty() ? QString() : QStringLiteral("\n")) + Texte(v);
        } else if (l.nom == "ADR") {
            const QStringList a = Decouper(v, u';');
            ContactAddress adr;
            QStringList rues;
            // ADR is pobox;extended;street;city;region;code;country. The street comes first and
            // the extended line second, and the PO box is used only when both are empty: ";Bât
            // B;12 Rue X;Paris;;75001;France" gives "12 Rue X\nBât B".
            for (const QString &s : {Composant(a, 2), Composant(a, 1)})
                if (!s.isEmpty())
                    rues << s;
            if (rues.isEmpty() && !Composant(a, 0).isEmpty())
                rues << Composant(a, 0);
            adr.StreetAddress = rues.join(u'\n');
            adr.City = Composant(a, 3);
            adr.State = Composant(a, 4);
            adr.Zip = Composant(a, 5);
            adr.Country = Composant(a, 6);
            adresses.append({l.Preference(), adr});
        } else if (l.nom == "TEL") {
            // A 4.0 "tel:" URI prefix is dropped.
            QString num = Texte(v).trimmed();
            if (num.startsWith(u"tel:", Qt::CaseInsensitive))
                num = num.mid(4);
            c.PhoneNumbers.append({LabelTel(l), num});
        } else if (l.nom == "EMAIL") {
            QString e = Texte(v).trimmed();
            if (e.startsWith(u"mailto:", Qt::CaseInsensitive))
                e = e.mid(7);
            // Empty addresses are dropped.
            if (!e.isEmpty())
                emails.append({l.Preference(), e});
        } else if (l.nom == "BDAY") {
            // The first one that is a date (4.0 gives the same day again as text, ALTID).
            if (!c.Birthday.isValid()) {
                // Until a valid date is found, each BDAY replaces both the date and the text, so a
                // card with only "--0415" keeps that text and no date.
                c.Birthday = LireDate(v);
                c.BirthdayText = v.trimmed();
            }
        } else if (l.nom == "CATEGORIES") {
            // Categories are trimmed; empty ones and exact duplicates are dropped.
            for (const QString &g : Decouper(v, u','))
                if (!g.trimmed().isEmpty() && !cour.categories.contains(g.trimmed()))
                    cour.categories << g.trimmed();
        }
    }
    // The data ends inside a card: what was read of it is kept, marked.
    if (profondeur > 0)
        finir(false);
    return cards;
}

} // namespace VCard

namespace {

// The problem sentence of a file, from a catalogue text naming it.
QString Probleme(const QString &texte, const QString &chemin)
{
    // The catalogue text is cut into pieces, and the path goes between the first two.
    return Fncts::FracTexte(texte, 1) + chemin + Fncts::FracTexte(texte, 2);
}

// The cards of the vCard files of folder d; what cannot be read is added to illisibles.
QList<VCard::Card> LireDossier(const QDir &d, QStringList &illisibles)
{
    QList<VCard::Card> out;
    // Only this folder's files, hidden ones included, in name order; subfolders are not entered.
    const QFileInfoList fichiers = d.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : fichiers) {
        if (!fi.fileName().endsWith(u".vcf", Qt::CaseInsensitive))
            continue;
        const QString chemin = fi.filePath();
        // The size is checked before anything is read.
        if (fi.size() > kTailleMax) {
            illisibles << Probleme(Localisation::Txt_ImpFichTropGros(), chemin);
            continue;
        }
        QFile f(chemin);
        QByteArray data;
        // A failed open, a short read or any file error makes the file unreadable.
        if (!f.open(QIODevice::ReadOnly) || (data = f.readAll()).size() != f.size()
            || f.error() != QFileDevice::NoError) {
            illisibles << Probleme(Localisation::Txt_ImpFichIllisible(), chemin);
            continue;
        }
        QList<VCard::Card> cards = VCard::Parse(data);
        bool coupe = false;
        // Walks backwards so removeAt leaves the indices still to visit unchanged; every card gets
        // its file as Origin.
        for (qsizetype i = cards.size() - 1; i >= 0; --i) {
            VCard::Card &c = cards[i];
            c.contact.Origin = chemin;
            const Contact &k = c.contact;
            // A cut-short card with none of these fields filled is dropped rather than imported
            // empty.
            if (k.Incomplete && k.CompanyName.isEmpty() && k.FirstName.isEmpty()
                && k.LastName.isEmpty() && k.Note.isEmpty() && k.Addresses.isEmpty()
                && k.PhoneNumbers.isEmpty() && k.EmailAddresses.isEmpty() && k.JobTitle.isEmpty()
                && k.BirthdayText.isEmpty()) {
                // Cut before anything of it could be read: no contact.
                cards.removeAt(i);
                coupe = true;
            }
        }
        // The cut-short message takes precedence. A file with no contact is named only when it
        // holds some text, so a blank file raises no message.
        if (coupe)
            illisibles << Probleme(Localisation::Txt_ImpFichCoupe(), chemin);
        else if (cards.isEmpty() && !VCard::SansTexte(data))
            illisibles << Probleme(Localisation::Txt_ImpFichSansContact(), chemin);
        out += cards;
    }
    return out;
}

} // namespace

QList<ContactGroup> VCardFolderAddressBook::Groups() const
{
    // Refilled by each call, so it names only what this call could not read.
    unreadable_.clear();
    QList<ContactGroup> groupes;
    QHash<QString, qsizetype> index;
    // Finds a group by name or appends a new one; index maps each name to its position, so groups
    // keep the order they were created in.
    const auto groupe = [&](const QString &nom) -> ContactGroup & {
        auto it = index.constFind(nom);
        if (it == index.cend()) {
            it = index.insert(nom, groupes.size());
            groupes.append(ContactGroup{nom, {}});
        }
        return groupes[*it];
    };
    const QDir racine(folder_);
    // An unset or missing folder gives no group and names no problem.
    if (folder_.isEmpty() || !racine.exists())
        return groupes;
    const QStringList sousDossiers =
        racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Every subfolder becomes a group, even an empty one; these come first, in name order, before
    // any category group.
    for (const QString &s : sousDossiers)
        groupe(s);
    const auto ranger = [&](const QList<VCard::Card> &cards, const QString &dossier) {
        for (const VCard::Card &c : cards) {
            // A card goes into its folder's group and into each category group other than that
            // folder, so a category equal to the folder name adds it only once. Cards at the root
            // go only to their category groups.
            if (!dossier.isEmpty())
                groupe(dossier).Contacts.append(c.contact);
            for (const QString &cat : c.categories)
                if (cat != dossier)
                    groupe(cat).Contacts.append(c.contact);
        }
    };
    for (const QString &s : sousDossiers)
        ranger(LireDossier(QDir(racine.filePath(s)), unreadable_), s);
    ranger(LireDossier(racine, unreadable_), QString());
    return groupes;
}
