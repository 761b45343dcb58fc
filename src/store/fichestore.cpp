#include "store/fichestore.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "store/rapports.h"

#include <QSet>

#include <optional>
#include <vector>

namespace Store {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kTabBackslash = QStringLiteral("\t\\");
const QString kTabColon = QStringLiteral("\t:");
const QString kTabSpace = QStringLiteral("\t ");
const QString kSpace = QStringLiteral(" ");

// One correction note: a line end, " - " and the field's label.
QString noteCorrig(const QString &label)
{
    return QStringLiteral("\n - ") + label;
}

bool egauxSansCasse(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A copy of a date to the whole second.
DateHeure memeDate(const DateHeure &d)
{
    if (d.isNull())
        return {};
    return DateHeure(d.date, QTime(d.time.hour(), d.time.minute(), d.time.second()));
}

// Fields of a text cut at sep: 0 for an empty text, else the separators plus one.
int nbChamps(QStringView t, QChar sep)
{
    return t.isEmpty() ? 0 : int(t.count(sep)) + 1;
}

QStringView champ(QStringView t, QChar sep, int k)
{
    qsizetype start = 0;
    for (int i = 1; i < k; ++i) {
        const qsizetype p = t.indexOf(sep, start);
        if (p < 0)
            return {};
        start = p + 1;
    }
    const qsizetype end = t.indexOf(sep, start);
    return t.sliced(start, (end < 0 ? t.size() : end) - start);
}

// The row of a popup a stored value selects: the last row equal to it, letter case ignored;
// row 0 when none is.
int choixPopup(const QStringList &rows, QStringView value)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (egauxSansCasse(rows.at(i), value))
            return int(i);
    }
    return 0;
}

// The cleaning of a typed value: PurgeTexte with blanks collapsed and trimmed and line ends
// removed, then the separator runs shortened (repeated until none is left).
QString nettoyer(const QString &t, int maxLen, const QString &toRemove, bool dashes)
{
    return theApp().PurgeSep(Fncts::PurgeTexte(t, maxLen, toRemove, kSpace, true, true), true,
                             dashes);
}

// A value the window shows exactly as it is stored was left alone by the user: it is kept as it
// is when it holds nothing that could break the record file or its name (no line end, NUL or
// character the field removes, no separator run). What the cleaning only tidies (runs of
// blanks, blanks at the ends, the length) stays as the file has it: a record the user did not
// touch is never rewritten, whatever an earlier cleaning or a hand edit left in it.
bool intact(const QString &affiche, QStringView stocke, const QString &toRemove, bool dashes)
{
    return affiche == stocke
           && theApp().PurgeSep(Fncts::PurgeTexte(affiche, 0, toRemove, QString(), false, true),
                                true, dashes)
                  == affiche;
}

// The value to store from a control: the stored one when the control still shows it intact,
// else the control's text cleaned.
QString valeurChamp(const QString &affiche, std::optional<QStringView> stocke, int maxLen,
                    const QString &toRemove, bool dashes)
{
    if (stocke && intact(affiche, *stocke, toRemove, dashes))
        return affiche;
    return nettoyer(affiche, maxLen, toRemove, dashes);
}

// Phone numbers without any blank.
QString nettoyerTelSansEsp(const QString &t)
{
    return theApp().PurgeSep(Fncts::PurgeTexte(t, 60, kTabSpace, QString(), false, true), true,
                             true);
}

// Write-back: the control shows the cleaned text unless it differs only in letter case.
void reecrire(QString &control, const QString &value)
{
    if (!egauxSansCasse(control, value))
        control = value;
}

} // namespace

const QStringList &RangsPopup()
{
    static const QStringList rows{QStringLiteral("5★"), QStringLiteral("4★"), QStringLiteral("3★"),
                                  QStringLiteral("2★"), QStringLiteral("1★"), QStringLiteral("--")};
    return rows;
}

int FairePopType(const QStringList &diffTypes, const QString &type)
{
    int f = 0;
    for (qsizetype i = 0; i < diffTypes.size(); ++i) {
        if (egauxSansCasse(diffTypes.at(i), type))
            f = int(i);
    }
    return f;
}

ChargeFiche InitFiche(const BaseDonnees &bd, int noFiche, const QStringList &typeRows,
                      int noFormDate, const DateHeure &maintenant)
{
    ChargeFiche c;
    FormFiche &form = c.form;
    const Fiche *f = nullptr;
    if (noFiche >= 0 && noFiche < bd.Fiches.size()) {
        f = &bd.Fiches.at(noFiche);
    } else if (noFiche != -1) {
        // Shown as a blank form, never read outside the index.
        Fncts::ErrorReport(QStringLiteral("InitFiche\nNoFiche = %1\nFinFiches = %2")
                               .arg(noFiche)
                               .arg(bd.FinFiches()));
    }
    const QString typeRow0 = typeRows.isEmpty() ? QString() : typeRows.at(0);

    if (!f) {
        c.nouvelle = true;
        c.titre = Localisation::Txt_FicheTitr() + u'\\' + Localisation::Txt_NouvFiche() + u'\\';
        c.phCodeClient = QStringLiteral("CL21HJ");
        c.phSiteWeb = QStringLiteral("www.exemple.fr , www.exemple.com");
        c.phIdAcces = QStringLiteral("IdentifAcces");
        c.phCodeAcces = QStringLiteral("Password");
        c.rowType = 0;
        form.Type = typeRow0;
        c.rowRang = kRowRangAucun;
        form.Rang = RangsPopup().at(kRowRangAucun);
        form.Ets.append(LigneEts{});
        return c;
    }

    c.titre = Localisation::Txt_FicheTitr() + f->CP_NomFich().toString();
    form.CodeClient = f->CP_CodeClient().toString();

    c.rowType = choixPopup(typeRows, f->CP_Type());
    form.Type = typeRows.isEmpty() ? QString() : typeRows.at(c.rowType);
    if (!egauxSansCasse(form.Type, f->CP_Type()))
        form.ListCorrigAuto += noteCorrig(Localisation::StTextType());

    // A rank left empty (a damaged or hand-edited file; the writer always writes "--") is no
    // rank: taking the first row would make an unranked customer a five-star one at the next save.
    c.rowRang = f->CP_Rang().isEmpty() ? kRowRangAucun : choixPopup(RangsPopup(), f->CP_Rang());
    form.Rang = RangsPopup().at(c.rowRang);
    if (!egauxSansCasse(form.Rang, f->CP_Rang()))
        form.ListCorrigAuto += noteCorrig(Localisation::StTextRang());

    form.SiteWeb = f->CP_SiteWeb().toString();

    const QStringView acces = f->CP_IdCodeAcces();
    if (nbChamps(acces, u':') != 2)
        form.ListCorrigAuto += noteCorrig(Localisation::StTextIdCodeAcces());
    form.IdAcces = champ(acces, u':', 1).toString();
    form.CodeAcces = champ(acces, u':', 2).toString();

    form.Marques = f->CP_Marque().toString();

    // Establishments: as many rows as names.
    const int nbEts = nbChamps(f->CPEtsNom(), u'\t');
    if (nbEts == 1) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, WinFichCtPt.InitFiche "
                                     "Etablissements\nFin_iNbre = 1"));
    }
    if (nbEts <= 1) {
        // The window always keeps the main establishment's row: its name is the record name.
        form.Ets.append(LigneEts{});
    } else {
        form.Ets.reserve(nbEts - 1);
        for (int k = 1; k < nbEts; ++k) {
            LigneEts l;
            l.col[0] = Item(f->CPEtsNom(), k).toString();
            l.col[1] = Item(f->CPEtsRue(), k).toString();
            l.col[2] = Item(f->CPEtsRuZip(), k).toString();
            l.col[3] = Item(f->CPEtsCodePost(), k).toString();
            l.col[4] = Item(f->CPEtsVille(), k).toString();
            l.col[5] = Item(f->CPEtsPays(), k).toString();
            form.Ets.append(std::move(l));
        }
    }

    // Persons: as many rows as functions; each gets a working copy of its birth date.
    const int nbPers = nbChamps(f->CPPersFnct(), u'\t');
    if (nbPers == 1) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, WinFichCtPt.InitFiche "
                                     "Contacts\nFin_iNbre = 1"));
    }
    if (nbPers > 1) {
        form.Pers.reserve(nbPers - 1);
        form.TpTabDateNaiss.reserve(nbPers - 1);
        for (int k = 1; k < nbPers; ++k) {
            LignePers l;
            l.col[0] = Item(f->CPPersFnct(), k).toString();
            l.col[1] = Item(f->CPPersPrenom(), k).toString();
            l.col[2] = Item(f->CPPersNom(), k).toString();
            l.col[3] = Item(f->CPPersTel(), k).toString();
            l.col[4] = Item(f->CPPersPort(), k).toString();
            l.col[5] = Item(f->CPPersEmail(), k).toString();
            l.dateId = Item(f->CPPersDateId(), k).toString();
            const int slot = SlotDateNaiss(l.dateId);
            // An item naming no slot shows no date; the store then gives the person a slot.
            const DateHeure d = slot >= 0 && slot < bd.TabDateNaiss.size()
                                    ? memeDate(bd.TabDateNaiss.at(slot))
                                    : DateHeure();
            l.dateNaiss = DateHeureToTxt(d, noFormDate, 0);
            form.TpTabDateNaiss.append(d);
            l.noTpDate = int(form.TpTabDateNaiss.size()) - 1;
            form.Pers.append(std::move(l));
        }
    }

    form.Notes = f->CP_Note().toString();

    // Reports: their dates are read in the record's own order and shown in the program's.
    int illisibles = 0;
    const int last = CreerTabRapp(f->CP_Rapport(), DefPosJMA(f->CP_NoFormDate), maintenant,
                                  c.RappVisDate, c.RappVisText, &illisibles);
    form.RappVis = CreerTxtRapp(c.RappVisDate, c.RappVisText, -2, last, noFormDate, &c.NoRapp);
    // A date that could not be read, or reports that are not shown as they are stored (a date
    // without its time, trailing line ends), would change the file at the next save: noted. A
    // change of date order alone is noted by the store.
    if (illisibles > 0 || (f->CP_NoFormDate == noFormDate && form.RappVis != f->CP_Rapport()))
        form.ListCorrigAuto += noteCorrig(Localisation::StTextRapports());
    return c;
}

QString NettoyerNomFiche(const QString &cell)
{
    return theApp().PurgeSep(
        Fncts::PurgeTexte(cell, 60, QStringLiteral("\t\\/"), kSpace, true, true), true, true);
}

QString NomFermeture(const FormFiche &form, const BaseDonnees &bd, int noFiche)
{
    const QString cell = form.Ets.isEmpty() ? QString() : form.Ets.at(0).col[0];
    if (noFiche >= 0 && noFiche < bd.Fiches.size() && !NomFicheRefuse(cell)
        && intact(cell, Item(bd.Fiches.at(noFiche).CPEtsNom(), 1), QStringLiteral("\t\\/"), true))
        return cell;
    return NettoyerNomFiche(cell);
}

QString NomEnregistrement(const Fiche &f)
{
    if (f.NomFichDisque().isEmpty() && f.CP_NomFich().isEmpty())
        return NettoyerNomFiche(Item(f.CPEtsNom(), 1).toString());
    return f.CP_NomFich().toString();
}

bool NomFicheRefuse(const QString &nom)
{
    return nom.isEmpty() || nom == u"." || nom == u"..";
}

int NoFicheDuNom(const BaseDonnees &bd, const QString &nom)
{
    // Each record keeps its name's key (its length, its first and last character folded) beside
    // its texts: the walk reads the records' array in order and the texts of the very few whose
    // key matches, about a millisecond at 200,000 records, on the calling thread.
    const Fiche::CleNom cle = Fiche::CleNom::De(nom);
    const qsizetype nb = bd.Fiches.size();
    for (qsizetype i = 0; i < nb; ++i) {
        const Fiche &f = bd.Fiches.at(i);
        if (f.NomPeutEgaler(cle) && egauxSansCasse(f.CP_NomFich(), nom))
            return int(i);
    }
    return -1;
}

bool TestTtVide(const FormFiche &form)
{
    bool vide = form.CodeClient.isEmpty() && form.SiteWeb.isEmpty() && form.IdAcces.isEmpty()
                && form.CodeAcces.isEmpty() && form.Marques.isEmpty() && form.Notes.isEmpty()
                && form.RappVis.isEmpty();
    for (const LigneEts &l : form.Ets) {
        for (const QString &c : l.col)
            vide = vide && c.isEmpty();
    }
    for (const LignePers &l : form.Pers) {
        for (const QString &c : l.col)
            vide = vide && c.isEmpty();
    }
    return vide;
}

DecisionFermeture DeciderFermeture(const FormFiche &form, const BaseDonnees &bd, int noFiche,
                                   bool shiftHeld)
{
    DecisionFermeture d;
    if (noFiche == -1 && TestTtVide(form)) {
        d.action = ActionFermeture::Abandonner;
        return d;
    }
    if (shiftHeld) {
        d.action = ActionFermeture::Question;
        d.message = Localisation::Txt_FermSsEnreg();
        return d;
    }
    d.nom = NomFermeture(form, bd, noFiche);
    if (NomFicheRefuse(d.nom)) {
        // "." and ".." cannot name a file either: asked as an empty name.
        d.action = ActionFermeture::Question;
        d.message = Localisation::Txt_NomEtsVide() + u'\n' + Localisation::Txt_FermSsEnreg();
        d.icon = 1;
        d.editerNom = true;
        return d;
    }
    const int autre = NoFicheDuNom(bd, d.nom);
    if (autre >= 0 && autre != noFiche) {
        const QString t = Localisation::Txt_NomEtsExiste();
        d.action = ActionFermeture::Question;
        d.message = Fncts::FracTexte(t, 1) + d.nom + Fncts::FracTexte(t, 2) + u'\n'
                    + Localisation::Txt_FermSsEnreg();
        d.icon = 1;
        d.editerNom = true;
    }
    return d;
}

namespace {

QString nomDit(const QString &nom)
{
    return nom.isEmpty() ? Localisation::Txt_NomLigneVide() : Localisation::Txt_NomDit().arg(nom);
}

} // namespace

QString TexteNomNonPris(const QString &nom, const QString &refuse)
{
    return Localisation::Txt_NomNonPris().arg(nom, nomDit(refuse));
}

QString TexteNouvelleNonEnregistree(const QString &refuse)
{
    return Localisation::Txt_NouvNonEnreg().arg(nomDit(refuse));
}

QString TexteNouvelleRenommee(const QString &nom, const QString &refuse)
{
    return Localisation::Txt_NouvRenommee().arg(nom, nomDit(refuse));
}

QString MessageCorrections(const QString &listCorrigAuto)
{
    return Localisation::Txt_ChampsCorrig() + listCorrigAuto;
}

namespace {

// The store. A phone cell kept as stored (left alone by the user, holding blanks the phone
// cleaning removes) sets *telsGardes; with nettoyerTels such cells get the phone cleaning too.
ResultatFinFiche finFiche(const FormFiche &formIn, const QString &nom, const BaseDonnees &bd,
                          int noFiche, int noFormDate, bool pasEspTel, bool nettoyerTels,
                          bool *telsGardes)
{
    ResultatFinFiche r;
    if (noFiche != -1 && (noFiche < 0 || noFiche >= bd.Fiches.size())) {
        Fncts::ErrorReport(QStringLiteral("FinFiche\nNoFiche = %1\nFinFiches = %2")
                               .arg(noFiche)
                               .arg(bd.FinFiches()));
        r.echec = true;
        r.form = formIn;
        return r;
    }
    const bool nouvelle = noFiche == -1;
    r.noFiche = noFiche;
    r.form = formIn;
    FormFiche &form = r.form;
    if (!nouvelle)
        r.fiche = bd.Fiches.at(noFiche);
    Fiche &fiche = r.fiche;
    // The values as stored, which a control still showing them intact keeps (none for a new
    // record: everything typed is cleaned).
    const Fiche *stockee = nouvelle ? nullptr : &bd.Fiches.at(noFiche);
    const auto stocke = [stockee](Fiche::Texte champ) {
        return stockee ? std::optional<QStringView>(stockee->texte(champ)) : std::nullopt;
    };
    r.mustWrite = nouvelle;
    r.baseSlots = int(bd.TabDateNaiss.size());

    // The storing half: a new record takes every value; a stored one only what differs, letter
    // case counting, and that must be written.
    const auto stocker = [&](Fiche::Texte champ, const QString &value) {
        if (nouvelle) {
            fiche.setTexte(champ, value);
        } else if (fiche.texte(champ) != value) {
            r.mustWrite = true;
            fiche.setTexte(champ, value);
        }
    };

    // Header.
    {
        const QString v =
            valeurChamp(form.CodeClient, stocke(Fiche::Texte::CP_CodeClient), 60, kTab, false);
        reecrire(form.CodeClient, v);
        stocker(Fiche::Texte::CP_CodeClient, v);
    }
    stocker(Fiche::Texte::CP_Type, form.Type);
    stocker(Fiche::Texte::CP_Rang, form.Rang);
    {
        const QString v =
            valeurChamp(form.SiteWeb, stocke(Fiche::Texte::CP_SiteWeb), 200, kTab, false);
        reecrire(form.SiteWeb, v);
        stocker(Fiche::Texte::CP_SiteWeb, v);
    }
    {
        // An access id and an access code are only ever stored together.
        // The stored id and code count only when the stored text is one id and one code.
        QString idStocke, codeStocke;
        const bool accesStocke = stockee && nbChamps(stockee->CP_IdCodeAcces(), u':') == 2;
        if (accesStocke) {
            idStocke = champ(stockee->CP_IdCodeAcces(), u':', 1).toString();
            codeStocke = champ(stockee->CP_IdCodeAcces(), u':', 2).toString();
        }
        QString id = valeurChamp(form.IdAcces,
                                 accesStocke ? std::optional<QStringView>(idStocke) : std::nullopt,
                                 60, kTabColon, false);
        reecrire(form.IdAcces, id);
        QString code = valeurChamp(
            form.CodeAcces, accesStocke ? std::optional<QStringView>(codeStocke) : std::nullopt, 60,
            kTabColon, false);
        reecrire(form.CodeAcces, code);
        if (id.isEmpty() != code.isEmpty()) {
            const QString note = noteCorrig(Localisation::StTextIdCodeAcces());
            if (!form.ListCorrigAuto.contains(note))
                form.ListCorrigAuto += note;
            id.clear();
            code.clear();
            form.IdAcces.clear();
            form.CodeAcces.clear();
        }
        stocker(Fiche::Texte::CP_IdCodeAcces, id + u':' + code);
    }

    // Date format: the record's dates are written in the program's order from now on.
    if (nouvelle) {
        fiche.CP_NoFormDate = noFormDate;
    } else if (fiche.CP_NoFormDate != noFormDate) {
        form.ListCorrigAuto += noteCorrig(Localisation::Pref_StTextFormatDate());
        r.mustWrite = true;
        fiche.CP_NoFormDate = noFormDate;
    }

    stocker(Fiche::Texte::CP_Marque, form.Marques);

    // Establishments.
    {
        std::array<QString, 6> cols;
        if (form.Ets.isEmpty() && !nettoyerTels) { // told once, by the first of two stores
            Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, WinFichCtPt.FinFiche "
                                         "Etablissements\nFin_Lign = -1"));
        }
        static constexpr Fiche::Texte champsEts[6] = {
            Fiche::Texte::CPEtsNom,      Fiche::Texte::CPEtsRue,   Fiche::Texte::CPEtsRuZip,
            Fiche::Texte::CPEtsCodePost, Fiche::Texte::CPEtsVille, Fiche::Texte::CPEtsPays};
        for (qsizetype row = 0; row < form.Ets.size(); ++row) {
            LigneEts &l = form.Ets[row];
            // The cell of the same row and column as stored.
            const auto cellule = [&](int c) {
                return stockee ? Item(stockee->texte(champsEts[c]), int(row) + 1).toString()
                               : QString();
            };
            if (row == 0) {
                reecrire(l.col[0], nom);
            } else {
                const QString avant = cellule(0);
                reecrire(l.col[0],
                         valeurChamp(l.col[0],
                                     stockee ? std::optional<QStringView>(avant) : std::nullopt, 60,
                                     kTabBackslash, true));
            }
            for (int c = 1; c < 6; ++c) {
                const QString avant = cellule(c);
                reecrire(l.col[c],
                         valeurChamp(l.col[c],
                                     stockee ? std::optional<QStringView>(avant) : std::nullopt, 60,
                                     kTab, true));
            }
            bool vide = true;
            for (const QString &c : l.col)
                vide = vide && c.isEmpty();
            if (vide)
                continue;
            for (int c = 0; c < 6; ++c) {
                cols[c] += u'\t';
                cols[c] += l.col[c];
            }
        }
        stocker(Fiche::Texte::CPEtsNom, cols[0]);
        stocker(Fiche::Texte::CPEtsRue, cols[1]);
        stocker(Fiche::Texte::CPEtsRuZip, cols[2]);
        stocker(Fiche::Texte::CPEtsCodePost, cols[3]);
        stocker(Fiche::Texte::CPEtsVille, cols[4]);
        stocker(Fiche::Texte::CPEtsPays, cols[5]);
    }

    // Persons, with their birth dates.
    {
        // The slots this record held. A row may keep only one of them, once: any other number
        // (a slot of another record, one the store lacks, one already taken) gets a new slot,
        // so no person ever shares or takes over a slot.
        QList<int> anciens;
        QSet<int> anciensSet;
        if (!nouvelle) {
            const int n = NbItems(fiche.CPPersDateId());
            for (int k = 1; k <= n; ++k) {
                const int s = SlotDateNaiss(Item(fiche.CPPersDateId(), k));
                if (s >= 0 && s < r.baseSlots && !anciensSet.contains(s)) {
                    anciens.append(s);
                    anciensSet.insert(s);
                }
            }
        }
        QSet<int> gardes;
        std::array<QString, 7> cols;
        static constexpr Fiche::Texte champsPers[6] = {
            Fiche::Texte::CPPersFnct, Fiche::Texte::CPPersPrenom, Fiche::Texte::CPPersNom,
            Fiche::Texte::CPPersTel,  Fiche::Texte::CPPersPort,   Fiche::Texte::CPPersEmail};
        for (qsizetype row = 0; row < form.Pers.size(); ++row) {
            LignePers &l = form.Pers[row];
            for (int c = 0; c < 6; ++c) {
                const QString avant =
                    stockee ? Item(stockee->texte(champsPers[c]), int(row) + 1).toString()
                            : QString();
                const bool tel = (c == 3 || c == 4) && pasEspTel;
                if (stockee && intact(l.col[c], avant, kTab, true)) {
                    if (!tel)
                        continue;
                    const bool garde = nettoyerTelSansEsp(l.col[c]) != l.col[c];
                    if (!garde || !nettoyerTels) {
                        *telsGardes = *telsGardes || garde;
                        continue;
                    }
                }
                reecrire(l.col[c],
                         tel ? nettoyerTelSansEsp(l.col[c]) : nettoyer(l.col[c], 60, kTab, true));
            }
            bool vide = true;
            for (const QString &c : l.col)
                vide = vide && c.isEmpty();
            if (vide)
                continue;
            for (int c = 0; c < 6; ++c) {
                cols[c] += u'\t';
                cols[c] += l.col[c];
            }

            const DateHeure w = l.noTpDate >= 0 && l.noTpDate < form.TpTabDateNaiss.size()
                                    ? memeDate(form.TpTabDateNaiss.at(l.noTpDate))
                                    : DateHeure();
            int s = SlotDateNaiss(l.dateId);
            if (s >= 0 && (!anciensSet.contains(s) || gardes.contains(s)))
                s = -1;
            if (s < 0) {
                r.datesChanged = true;
                r.slotsAjoutes.append(w);
                s = r.baseSlots + int(r.slotsAjoutes.size()) - 1;
                l.dateId = QString::number(s);
            } else {
                const QString avant = bd.TabDateNaiss.at(s).SqlDateTime();
                if (avant != w.SqlDateTime()) {
                    r.slotsModifies.append(SlotDate{s, w});
                    r.mustWrite = true;
                    r.datesChanged = true;
                }
            }
            gardes.insert(s);
            cols[6] += u'\t';
            cols[6] += l.dateId;
        }
        stocker(Fiche::Texte::CPPersFnct, cols[0]);
        stocker(Fiche::Texte::CPPersPrenom, cols[1]);
        stocker(Fiche::Texte::CPPersNom, cols[2]);
        stocker(Fiche::Texte::CPPersTel, cols[3]);
        stocker(Fiche::Texte::CPPersPort, cols[4]);
        stocker(Fiche::Texte::CPPersEmail, cols[5]);
        stocker(Fiche::Texte::CPPersDateId, cols[6]);

        // Freed: the slots of the persons deleted in the window or whose cells were emptied.
        // They hold no date any more and are counted, so the index check still balances.
        for (const int s : std::as_const(anciens)) {
            if (gardes.contains(s))
                continue;
            if (!bd.TabDateNaiss.at(s).isNull())
                r.datesChanged = true; // its birthday leaves the events list
            r.slotsModifies.append(SlotDate{s, DateHeure()});
            ++r.nbSlotsLiberes;
        }
        // An emptied row no longer owns its slot: typed into again, it gets a new one.
        for (LignePers &l : form.Pers) {
            const int s = SlotDateNaiss(l.dateId);
            if (s >= 0 && anciensSet.contains(s) && !gardes.contains(s))
                l.dateId = QStringLiteral("-1");
        }
    }

    // Notes: CR line ends, no separator runs, nothing blank at the end.
    {
        const QString texte = Fncts::NormLineEnds(form.Notes, QStringLiteral("\r"));
        // Notes shown as stored keep what they end with, as any value left alone.
        const bool garder = stockee && form.Notes == stockee->CP_Note() && texte == form.Notes
                            && theApp().PurgeSep(texte, true, false) == texte;
        const QString v = garder ? texte
                                 : Fncts::PurgDerCar(theApp().PurgeSep(texte, true, false),
                                                     QStringLiteral("\r\t "));
        if (!egauxSansCasse(texte, v))
            form.Notes = v;
        stocker(Fiche::Texte::CP_Note, v);
    }

    stocker(Fiche::Texte::CP_Rapport, form.RappVis);

    if (nouvelle) {
        fiche.setCP_ChiAff(QString());
        fiche.setCP_NomFich(QString());
        fiche.CP_DateModif = DateHeure();
    } else if (!r.mustWrite) {
        // Nothing changed, but the file must still be written when it does not bear the record
        // name (a rename refused earlier, a change of letter case included) or when its last
        // write failed.
        r.mustWrite = fiche.CP_NomFich() != nom || fiche.EcritureEchouee;
    }
    return r;
}

} // namespace

ResultatFinFiche FinFiche(const FormFiche &form, const QString &nom, const BaseDonnees &bd,
                          int noFiche, int noFormDate, bool pasEspTel)
{
    // A phone number left alone keeps its blanks while the record is not written, so that a
    // close without change never rewrites the file. A record written for any change is written
    // with its phone numbers as the setting wants them: the store is then made again with every
    // phone cell cleaned, which may also leave a row blank.
    bool telsGardes = false;
    ResultatFinFiche r =
        finFiche(form, nom, bd, noFiche, noFormDate, pasEspTel, false, &telsGardes);
    if (r.mustWrite && telsGardes)
        r = finFiche(form, nom, bd, noFiche, noFormDate, pasEspTel, true, &telsGardes);
    return r;
}

int AppliquerFinFiche(BaseDonnees &bd, const ResultatFinFiche &r)
{
    if (r.echec)
        return -1;
    if (bd.TabDateNaiss.size() != r.baseSlots
        || (r.noFiche != -1 && (r.noFiche < 0 || r.noFiche >= bd.Fiches.size()))) {
        Fncts::ErrorReport(QStringLiteral("AppliquerFinFiche\nNoFiche = %1\nFinFiches = %2\n"
                                          "UBound(TabDateNaiss) = %3, expected %4")
                               .arg(r.noFiche)
                               .arg(bd.FinFiches())
                               .arg(bd.TabDateNaiss.size() - 1)
                               .arg(r.baseSlots - 1));
        return -1;
    }
    bd.TabDateNaiss.append(r.slotsAjoutes);
    for (const SlotDate &m : r.slotsModifies)
        bd.TabDateNaiss[m.slot] = m.date;
    bd.NbDateNaissSupp += r.nbSlotsLiberes;
    if (r.noFiche == -1) {
        bd.Fiches.append(r.fiche);
        bd.NoFiche = bd.FinFiches();
        CtrlNbFiches(bd, QStringLiteral("FinFiche"), true);
        return bd.NoFiche;
    }
    if (r.mustWrite)
        bd.Fiches[r.noFiche] = r.fiche;
    return r.noFiche;
}

} // namespace Store
