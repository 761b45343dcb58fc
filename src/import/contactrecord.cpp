/*
 * Turns one parsed contact into a record entry, and holds the text helpers the import uses around
 * it. Every value is flattened by ValeurUneLigne before it goes into the record's TAB-led list
 * fields. FicheDeContact builds the establishment fields by position, one item per address in each
 * field, so the name, street, postcode, city and country lists stay aligned. NomAffiche, DateNaiss
 * and NaissancePerdue serve both FicheDeContact and TexteIllisibles. TexteIllisibles merges the
 * unreadable files with each contact's problems into one message, capped in length.
 */
#include "import/contactrecord.h"

#include "common/app.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "store/fichestore.h"

namespace ImpFiches {

QString NomDeSociete(const QString &societe)
{
    // The refusal is tested on the cleaned name, so a company whose name cleans down to a refused
    // name also counts as no company.
    const QString n = Store::NettoyerNomFiche(societe);
    return Store::NomFicheRefuse(n) ? QString() : n;
}

namespace {

// No run of 14 "=" nor of 50 "-" left (App::PurgeSep, which keeps no state of its own).
QString SansSeparateurs(const QString &t)
{
    // Built at the first call, then shared by every later call and thread; only PurgeSep is called
    // on it.
    static const App app;
    return app.PurgeSep(t, true, true);
}

} // namespace

QString ValeurUneLigne(const QString &v)
{
    QString s;
    s.reserve(v.size());
    // A CR LF is one line end: one blank.
    for (const QChar c : Fncts::NormLineEnds(v, QStringLiteral("\n"))) {
        // A CR left alone after the normalising, a TAB and an LF each give one blank, while NUL is
        // dropped without one: "a\tb\0c" gives "a bc".
        if (c == u'\t' || c == u'\r' || c == u'\n')
            s += u' ';
        else if (c != QChar(u'\0'))
            s += c;
    }
    return SansSeparateurs(s);
}

QString NomAffiche(const Contact &c)
{
    // "Ann" and "Lee" give "Ann Lee"; both empty give "".
    if (c.FirstName.isEmpty())
        return c.LastName;
    if (c.LastName.isEmpty())
        return c.FirstName;
    return c.FirstName + u' ' + c.LastName;
}

DateHeure DateNaiss(const Contact &c)
{
    // Only a birthday that Store::DateRelisible accepts is kept, at 12:00; otherwise the result is
    // a default-built DateHeure.
    return Store::DateRelisible(c.Birthday) ? DateHeure(c.Birthday, QTime(12, 0)) : DateHeure();
}

bool NaissancePerdue(const Contact &c)
{
    // Without a valid date, a birthday counts as lost only when the card gave text for it:
    // "--0415" (a day without a year) is lost, while a card with no BDAY loses nothing.
    return c.Birthday.isValid() ? !Store::DateRelisible(c.Birthday) : !c.BirthdayText.isEmpty();
}

QString TexteIllisibles(const QStringList &fichiers, const QList<Contact> &contacts)
{
    QStringList lignes = fichiers;
    const auto nom = [](const Contact &c) {
        const QString n = NomAffiche(c);
        // A contact with neither first nor last name is named by its company.
        return n.isEmpty() ? c.CompanyName : n;
    };
    for (const Contact &c : contacts) {
        if (c.Incomplete) {
            const QString t = Localisation::Txt_ImpContactCoupe();
            // The catalogue text is cut into pieces, and the contact's name and its source file go
            // between them.
            lignes << Fncts::FracTexte(t, 1) + nom(c) + Fncts::FracTexte(t, 2) + c.Origin
                          + Fncts::FracTexte(t, 3);
        }
        if (NaissancePerdue(c)) {
            const QString t = Localisation::Txt_ImpDateNaiss();
            const QString date =
                c.BirthdayText.isEmpty() ? c.Birthday.toString(Qt::ISODate) : c.BirthdayText;
            lignes << Fncts::FracTexte(t, 1) + date + Fncts::FracTexte(t, 2) + nom(c)
                          + Fncts::FracTexte(t, 3);
        }
    }
    if (lignes.isEmpty())
        return {};
    QString texte = Localisation::Txt_ImpIllisibles();
    // With 23 lines, 20 are listed and the last line tells of 3 more.
    for (qsizetype i = 0; i < lignes.size() && i < kLignesIllisibles; ++i)
        texte += QStringLiteral("\n - ") + lignes.at(i);
    if (lignes.size() > kLignesIllisibles) {
        const QString t = Localisation::Txt_ImpEtAutres();
        texte += QStringLiteral("\n - ") + Fncts::FracTexte(t, 1)
                 + QString::number(lignes.size() - kLignesIllisibles) + Fncts::FracTexte(t, 2);
    }
    return texte;
}

namespace {

QString Numero(const ContactPhone &t, bool pasEspTel)
{
    // The value is flattened first, so that removing blanks also removes the ones that TABs and
    // line ends became.
    QString n = ValeurUneLigne(t.Value);
    if (pasEspTel)
        n.remove(u' ');
    return n;
}

bool EstLabel(const ContactPhone &t, QStringView label)
{
    // Exact label, letter case ignored: "mobile" matches, "Mobile phone" does not.
    return t.Label.compare(label, Qt::CaseInsensitive) == 0;
}

} // namespace

Fiche FicheDeContact(const Contact &c, const QString &nomFiche, const ParamsImport &p,
                     int slotDateNaiss)
{
    Fiche f;
    f.setCP_Type(p.type);
    f.setCP_Rang(p.rang);
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    f.CP_NoFormDate = p.noFormDate;

    // Establishments: one per address, or one without address; the first is the record's own.
    const qsizetype nAdr = c.Addresses.size();
    // Each list field opens with a TAB. The first establishment takes nomFiche, and the later ones
    // take "nomFiche '2", "nomFiche '3" and so on.
    QString noms = u'\t' + nomFiche;
    QString rue, rue2, cp, ville, pays;
    if (nAdr == 0)
        rue = rue2 = cp = ville = pays = QStringLiteral("\t");
    for (qsizetype k = 0; k < nAdr; ++k) {
        const ContactAddress &a = c.Addresses.at(k);
        if (k >= 1)
            noms += u'\t' + nomFiche + QStringLiteral(" '") + QString::number(k + 1);
        // The street's lines are separated by LF; a third line and more are not kept.
        const QStringList lignes = a.StreetAddress.split(u'\n');
        // split always gives at least one item, so lignes.at(0) exists.
        const QString ligne2 = lignes.size() > 1 ? ValeurUneLigne(lignes.at(1)) : QString();
        rue += u'\t' + ValeurUneLigne(lignes.at(0));
        const QString etat = ValeurUneLigne(a.State);
        // The state follows the second street line after a blank, or takes its place: "12 Rue
        // X\nBât B" with state "IDF" gives "Bât B IDF".
        if (!ligne2.isEmpty()) {
            rue2 += u'\t' + ligne2;
            if (!etat.isEmpty())
                rue2 += u' ' + etat;
        } else {
            rue2 += u'\t' + etat;
        }
        cp += u'\t' + ValeurUneLigne(a.Zip);
        ville += u'\t' + ValeurUneLigne(a.City);
        pays += u'\t' + ValeurUneLigne(a.Country);
    }
    f.setCPEtsNom(noms);
    f.setCPEtsRue(rue);
    f.setCPEtsRuZip(rue2);
    f.setCPEtsCodePost(cp);
    f.setCPEtsVille(ville);
    f.setCPEtsPays(pays);

    // The contact is the record's only person.
    f.setCPPersFnct(u'\t' + ValeurUneLigne(c.JobTitle));
    f.setCPPersPrenom(u'\t' + ValeurUneLigne(c.FirstName));
    f.setCPPersNom(u'\t' + ValeurUneLigne(c.LastName));

    const QList<ContactPhone> &tel = c.PhoneNumbers;
    const qsizetype nTel = tel.size();
    QString fixe, port;
    // A single number goes to the mobile field only when it is labelled Mobile.
    if (nTel == 1) {
        if (EstLabel(tel.at(0), u"Mobile"))
            port = Numero(tel.at(0), p.pasEspTel);
        else
            fixe = Numero(tel.at(0), p.pasEspTel);
    } else if (nTel >= 2) {
        // The first Work number becomes the fixed line and the first Mobile the mobile; a missing
        // one takes index 0 or 1, whichever the other did not take. Home, Mobile, Work gives w=2,
        // m=1; Mobile, Home gives m=0, w=1; no such labels gives w=0, m=1.
        qsizetype w = -1, m = -1;
        for (qsizetype i = 0; i < nTel && (w < 0 || m < 0); ++i) {
            if (w < 0 && EstLabel(tel.at(i), u"Work"))
                w = i;
            if (m < 0 && EstLabel(tel.at(i), u"Mobile"))
                m = i;
        }
        if (w < 0 && m < 0) {
            w = 0;
            m = 1;
        } else if (w < 0) {
            w = m == 0 ? 1 : 0;
        } else if (m < 0) {
            m = w == 0 ? 1 : 0;
        }
        fixe = Numero(tel.at(w), p.pasEspTel);
        port = Numero(tel.at(m), p.pasEspTel);
    }
    f.setCPPersTel(u'\t' + fixe);
    f.setCPPersPort(u'\t' + port);
    f.setCPPersEmail(
        u'\t'
        + (c.EmailAddresses.isEmpty() ? QString() : ValeurUneLigne(c.EmailAddresses.first())));
    // The field holds the slot's number, not the date.
    f.setCPPersDateId(u'\t' + QString::number(slotDateNaiss));

    // The notes keep their lines (CR-separated in memory); no line of them may open a section
    // or separate blocks of the record file.
    QString note = SansSeparateurs(Fncts::NormLineEnds(c.Note, QStringLiteral("\r")));
    // Trailing CRs are dropped, so the note does not end with empty lines.
    while (note.endsWith(u'\r'))
        note.chop(1);
    f.setCP_Note(note);
    f.setCP_NomFich(nomFiche);
    return f;
}

} // namespace ImpFiches
