/*
 * Builds the texts the record window opens or copies from the cells and keys it hands in, keeping
 * no state between calls. ListeMailto checks each person's cell with Fncts::ValidEmails and
 * AdresseSure, asks the caller about a rejected cell, cleans the label with NettoyerLibelle and
 * percent-encodes each recipient before joining them. TexteCopie turns each selected row into a
 * tabbed line or an address block, after Cellules pads or cuts the row to its list's width;
 * ChoixBoutonCopie decides which lists are copied and in which form.
 */
#include "recordwindow/ficheactions.h"

#include "common/emails.h"
#include "common/localisation.h"

#include <QUrl>

namespace FicheActions {

namespace {

// A label is shown by the mail program beside the address: it must never be read as a list
// separator, an address bracket, a quote or a line of its own.
QString NettoyerLibelle(const QString &label)
{
    QString t;
    t.reserve(label.size());
    for (const QChar c : label) {
        if (c == u',' || c == u';' || c == u'<' || c == u'>' || c == u'"')
            continue;
        // TAB, CR and LF get through this test, and simplified() below turns each of them into a
        // blank, so "A\nB" becomes "A B".
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            continue;
        t += c;
    }
    // simplified() also collapses the gaps left by removed characters and trims the ends: "
    // Garage ; Roux " loses its ";" and becomes "Garage Roux".
    return t.simplified();
}

// Fncts::ValidEmails allows these inside an address; in a recipient "label<address>" they
// would let the address close its bracket, quote or end the recipient early.
bool AdresseSure(const QString &a)
{
    for (const QChar c : a) {
        // A comma needs no test here: the addresses arrive already cut at commas.
        if (c == u'<' || c == u'>' || c == u'"' || c == u';')
            return false;
    }
    return true;
}

} // namespace

ResultatMailto ListeMailto(const QString &nomEts, const QList<PersonneEmail> &selection,
                           const std::function<int(const QString &cell)> &askInvalid)
{
    ResultatMailto r;
    QList<QByteArray> destinataires;
    for (const PersonneEmail &p : selection) {
        if (p.email.isEmpty())
            continue;
        const QStringList adresses =
            Fncts::SepEmailsVirg(p.email, false).split(u',', Qt::SkipEmptyParts);
        // One rejected address rejects the whole cell, so none of that person's addresses is sent.
        bool ok = Fncts::ValidEmails(p.email);
        for (const QString &a : adresses)
            ok = ok && AdresseSure(a);
        if (!ok) {
            // Without a callback the answer counts as 1: the person is left out silently. On 2,
            // the early return below drops every recipient already gathered.
            r.derniereReponse = askInvalid ? askInvalid(p.email) : 1;
            if (r.derniereReponse == 2)
                break;
            continue;
        }
        // Example: nomEts " Garage ", prenom "" and nom "Roux" give " Roux", trimmed to "Roux",
        // then the label "Garage - Roux".
        QString label = nomEts.trimmed();
        const QString nom = (p.prenom + u' ' + p.nom).trimmed();
        if (label.isEmpty())
            label = nom;
        else if (!nom.isEmpty())
            label += QStringLiteral(" - ") + nom;
        label = NettoyerLibelle(label);
        for (const QString &a : adresses) {
            const QString entree = label.isEmpty() ? a : label + u'<' + a + u'>';
            // toPercentEncoding also encodes commas, so only the commas of the join below separate
            // the recipients.
            destinataires.append(QUrl::toPercentEncoding(entree));
        }
    }
    if (r.derniereReponse == 2)
        return r;
    if (!destinataires.isEmpty())
        r.url = "mailto:" + destinataires.join(',');
    else if (r.derniereReponse == 0)
        r.bip = true;
    return r;
}

QStringList UrlsSitesWeb(const QString &champ)
{
    QString t = champ;
    t.replace(u' ', u'\t');
    t.replace(u',', u'\t');
    QStringList urls;
    for (const QString &f : t.split(u'\t', Qt::SkipEmptyParts)) {
        if (f.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || f.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            urls.append(f);
        else
            urls.append(QStringLiteral("http://") + f);
    }
    return urls;
}

ChoixCopie ChoixBoutonCopie(bool boutonPers, bool control, bool alt)
{
    // Control copies both lists whichever button was clicked; without it, each button copies only
    // its own list. Alt picks the tabbed form: (true, false, true) gives {false, true, true}.
    return {!boutonPers || control, boutonPers || control, alt};
}

namespace {
QStringList Cellules(const QStringList &cells, bool pers)
{
    QStringList c = cells;
    // Missing cells are added empty and extra ones dropped, so the c[0] to c[6] used below always
    // exist.
    c.resize(pers ? 7 : 6);
    return c;
}
} // namespace

QString LigneTabulee(const QStringList &cells, bool pers)
{
    return Cellules(cells, pers).join(u'\t') + u'\n';
}

QString BlocAdresse(const QStringList &cells, bool pers)
{
    const QStringList c = Cellules(cells, pers);
    const QStringList lignes = pers ? QStringList{c[0], c[1] + u' ' + c[2], c[3], c[4], c[5], c[6]}
                                    : QStringList{c[0], c[1], c[2], c[3] + u' ' + c[4], c[5]};
    // Only the block's two ends are trimmed: empty lines inside it keep the address's shape.
    const QString bloc = lignes.join(u'\n').trimmed();
    // An all-empty row still joins blanks and line ends, which trimmed() removes entirely, so such
    // a row adds nothing to the copy.
    return bloc.isEmpty() ? QString() : bloc + QStringLiteral("\n\n");
}

ResultatCopie TexteCopie(const ChoixCopie &choix, const QList<QStringList> &etsSelection,
                         const QList<QStringList> &persSelection)
{
    const auto texteListe = [&](const QList<QStringList> &rows, bool pers) {
        QString t;
        for (const QStringList &row : rows)
            t += choix.tabule ? LigneTabulee(row, pers) : BlocAdresse(row, pers);
        return t;
    };
    ResultatCopie r;
    if (choix.ets) {
        const QString t = texteListe(etsSelection, false);
        // A list that was named and gave no text sets one beep; a list that gave text sets its
        // sound flag instead, never both.
        if (t.isEmpty())
            r.bipsEts = 1;
        r.sonEts = !t.isEmpty();
        r.texte += t;
    }
    if (choix.pers) {
        const QString t = texteListe(persSelection, true);
        if (t.isEmpty())
            r.bipsPers = 1;
        r.sonPers = !t.isEmpty();
        r.texte += t;
    }
    return r;
}

QString LigneAcces(const QString &id, const QString &code)
{
    return Localisation::StTextIdCodeAcces() + u'\t' + id + u':' + code + u'\n';
}

} // namespace FicheActions
