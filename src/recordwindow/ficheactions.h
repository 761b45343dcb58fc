#pragma once
// The texts the record window hands to the outside world: the "mailto:" link of the selected
// persons, the addresses of the record's web sites, and the clipboard copies of its
// establishments, persons and access data. Pure builders; the window reads its cells and
// modifier keys, asks its questions through a callback and opens or copies what comes back.
// QtCore only; main thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace FicheActions {

// ---- E-mail to the selected persons -----------------------------------------------------------

struct PersonneEmail
{
    QString prenom;
    QString nom;
    QString email; // the person's e-mail cell: one address or several separated by commas
};

struct ResultatMailto
{
    QByteArray url;          // the encoded "mailto:" link; empty: nothing to open
    int derniereReponse = 0; // the last answer of the invalid-address question, 0 when none
    bool bip = false;        // nothing to send and no question asked
};

// The link to the selected persons, in the order shown, with the main establishment's name.
// Each address of a valid cell gives one recipient "label<address>", the label being the
// establishment's name and the person's names ("E - F N", or one of them), without any of
// , ; < > " so that no label can add or split a recipient; without a label the address alone.
// Every recipient is percent-encoded, so a "?", "&" or "%" in a label cannot add a header to
// the link. A cell that fails Fncts::ValidEmails (or whose addresses hold one of < > " ; ) is
// asked about with askInvalid(cell): 2 (Annuler) ends the whole action with nothing to open,
// any other answer leaves that person out. Open the url with QUrl::fromEncoded.
ResultatMailto ListeMailto(const QString &nomEts, const QList<PersonneEmail> &selection,
                           const std::function<int(const QString &cell)> &askInvalid);

// ---- Web sites --------------------------------------------------------------------------------

// The addresses to open for the web-sites field: the field is cut at blanks, commas and TABs;
// an address written with "http://" or "https://" (any letter case) is opened as written, any
// other one with "http://" in front; empty pieces are skipped.
QStringList UrlsSitesWeb(const QString &champ);

// ---- Clipboard --------------------------------------------------------------------------------

// Which lists a copy button copies, and how, from the keys held at the click.
struct ChoixCopie
{
    bool ets = false;
    bool pers = false;
    bool tabule = false;
    friend bool operator==(const ChoixCopie &, const ChoixCopie &) = default;
};
ChoixCopie ChoixBoutonCopie(bool boutonPers, bool control, bool alt);

// One selected row's text. Establishments: name, street, street 2, postcode, town, country;
// persons: function, first name, last name, landline, mobile, e-mail, birth-date text. Tabbed:
// the cells joined by TAB, then LF. Address: the row's block of lines (postcode and town on one
// line, first and last name on one), trimmed as a whole, then two LF; an empty block gives "".
QString LigneTabulee(const QStringList &cells, bool pers);
QString BlocAdresse(const QStringList &cells, bool pers);

struct ResultatCopie
{
    QString texte;   // to put on the clipboard; empty: the clipboard is left as it is
    int bipsEts = 0; // 1 when the establishments were copied and gave no text
    int bipsPers = 0;
    bool sonEts = false; // the establishments gave text (the copy sound)
    bool sonPers = false;
};

// The copy of the selected rows (in the order shown) of the lists the choice names: the
// establishments' text first, then the persons' with nothing between them. Lines end with LF.
ResultatCopie TexteCopie(const ChoixCopie &choix, const QList<QStringList> &etsSelection,
                         const QList<QStringList> &persSelection);

// The access line: "Id - Code d'accès :", TAB, id, ":", code, LF.
QString LigneAcces(const QString &id, const QString &code);

} // namespace FicheActions
