#pragma once
// The record index: every record of the database folder in memory, with the birth-date store,
// the events and the brands.
//
// One Fiche per record, in one QList, so a record is appended or removed in one step and the
// fields of a record can never fall out of line with each other. The main window owns one
// BaseDonnees; a worker gets a copy when its job starts (the lists are implicitly shared, so the
// copy is cheap until one side changes) and hands its results back whole.

#include "store/dates.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <utility>

// A record's texts, in the order of the record. Multi-value fields (the establishment and person
// fields) hold one item per establishment or person, each preceded by a TAB: "" holds none, "\tA"
// one, "\tA\tB" two, "\t\t" two empty ones.
//
//   CP_NomFich      record name: the main establishment's name, file name without ".txt"
//   CP_CodeClient
//   CP_Type         one of the record types of the settings, normally
//   CP_Rang         "5★" ... "1★", or "--" for none
//   CP_SiteWeb
//   CP_IdCodeAcces  "id:code", or ":" alone when both are empty
//   CP_Marque       brand names separated by four blanks
//   CPEtsNom        multi-value; item 1 is the main establishment
//   CPEtsRue, CPEtsRuZip, CPEtsCodePost, CPEtsVille, CPEtsPays                 multi-value
//   CPPersFnct, CPPersPrenom, CPPersNom, CPPersTel, CPPersPort, CPPersEmail    multi-value
//   CPPersDateId    multi-value: each person's slot in TabDateNaiss, in decimal
//   CP_Note         lines separated by CR, no CR at the end
//   CP_Rapport      the reports text, stored as is
//   CP_ChiAff       the turnover file's text, CR line ends, no CR at the end
//   NomFichDisque   the file name the record was read from, as found ("Acme.TXT"); empty for a
//                   record that has never been written. A save writes under this name (then
//                   renames it when the record name changed), so a file is never duplicated
//                   under another letter case.
//
// Each text X is read with X() and replaced with setX(value).
//
// LIFETIME: X() is a view into the record's storage. It stays valid only while this Fiche (or a
// copy of it that has not been changed since) is alive and unchanged: any setter replaces the
// storage, and a view taken before it may dangle. Take .toString() to keep a text beyond that,
// or keep a copy of the Fiche, which shares its texts. A setter copies its argument before it
// replaces anything, so f.setCP_Note(f.CP_Rapport()) is sound.
struct Fiche
{
    enum class Texte : int {
        CP_NomFich,
        CP_CodeClient,
        CP_Type,
        CP_Rang,
        CP_SiteWeb,
        CP_IdCodeAcces,
        CP_Marque,
        CPEtsNom,
        CPEtsRue,
        CPEtsRuZip,
        CPEtsCodePost,
        CPEtsVille,
        CPEtsPays,
        CPPersFnct,
        CPPersPrenom,
        CPPersNom,
        CPPersTel,
        CPPersPort,
        CPPersEmail,
        CPPersDateId,
        CP_Note,
        CP_Rapport,
        CP_ChiAff,
        NomFichDisque,
    };
    static constexpr int kNbTextes = int(Texte::NomFichDisque) + 1;

    QStringView texte(Texte t) const;
    // Replaces one text; the others are kept. Makes a new block of the record's texts.
    void setTexte(Texte t, QStringView v);
    // Replaces every text at once (in the order of Texte), in one block.
    void setTextes(const std::array<QStringView, kNbTextes> &textes);
    // Replaces text t with v inside the record's own block, without making a new one, when no
    // copy shares the block and v is no longer than the text it replaces (the texts after it move
    // down; the block keeps its size). Returns false, changing nothing, otherwise. For the load,
    // which makes each record's block with room for a text it learns only once every file is read.
    // Views taken before it are spoilt as by a setter; v may be one of them.
    bool remplacerSurPlace(Texte t, QStringView v);
    // The heap block holding the record's texts (null when every text is empty): for measuring.
    const void *blocTextes() const { return m_textes.d; }

#define QUELLORA_TEXTE_FICHE(X)                                                                    \
    QStringView X() const                                                                          \
    {                                                                                              \
        return texte(Texte::X);                                                                    \
    }                                                                                              \
    void set##X(QStringView v)                                                                     \
    {                                                                                              \
        setTexte(Texte::X, v);                                                                     \
    }                                                                                              \
    void set##X(const QString &v)                                                                  \
    {                                                                                              \
        setTexte(Texte::X, QStringView(v));                                                        \
    }
    QUELLORA_TEXTE_FICHE(CP_NomFich)
    QUELLORA_TEXTE_FICHE(CP_CodeClient)
    QUELLORA_TEXTE_FICHE(CP_Type)
    QUELLORA_TEXTE_FICHE(CP_Rang)
    QUELLORA_TEXTE_FICHE(CP_SiteWeb)
    QUELLORA_TEXTE_FICHE(CP_IdCodeAcces)
    QUELLORA_TEXTE_FICHE(CP_Marque)
    QUELLORA_TEXTE_FICHE(CPEtsNom)
    QUELLORA_TEXTE_FICHE(CPEtsRue)
    QUELLORA_TEXTE_FICHE(CPEtsRuZip)
    QUELLORA_TEXTE_FICHE(CPEtsCodePost)
    QUELLORA_TEXTE_FICHE(CPEtsVille)
    QUELLORA_TEXTE_FICHE(CPEtsPays)
    QUELLORA_TEXTE_FICHE(CPPersFnct)
    QUELLORA_TEXTE_FICHE(CPPersPrenom)
    QUELLORA_TEXTE_FICHE(CPPersNom)
    QUELLORA_TEXTE_FICHE(CPPersTel)
    QUELLORA_TEXTE_FICHE(CPPersPort)
    QUELLORA_TEXTE_FICHE(CPPersEmail)
    QUELLORA_TEXTE_FICHE(CPPersDateId)
    QUELLORA_TEXTE_FICHE(CP_Note)
    QUELLORA_TEXTE_FICHE(CP_Rapport)
    QUELLORA_TEXTE_FICHE(CP_ChiAff)
    QUELLORA_TEXTE_FICHE(NomFichDisque)
#undef QUELLORA_TEXTE_FICHE

    DateHeure
        CP_DateModif; // last change: the file's modification time, or the time of the last save
    int CP_NoFormDate = 0; // date format number (0 to 5) in which the file writes its dates

    // ---- the record's file on disk -------------------------------------------------------
    // The record is never written back, so the file on disk is never replaced by it: the file
    // could not be read or was not valid UTF-8 (the entry shows what could be decoded), or its
    // record name is that of a record loaded before it, letter case ignored ("Acme.TXT" after
    // "Acme.txt", "ACME.txt" after "acme.txt"). Every writer of record files must honour it.
    bool LectureEchouee = false;
    // The turnover file must not be rewritten: it could not be read or was not valid UTF-8, or
    // it is another record's (ChiAffAutreFiche).
    bool ChiAffLectureEchouee = false;
    // The turnover file this record's name leads to belongs to a record loaded before it under
    // exactly the same record name ("Acme.txt" and "Acme.TXT" both lead to "Acme_$.txt"): this
    // record neither shows, rewrites nor moves it.
    bool ChiAffAutreFiche = false;
    // The last write of the turnover file failed: CP_ChiAff holds the table the user left, and
    // the next save of the table and the quit write it again.
    bool ChiAffEcritureEchouee = false;
    // The turnover file under this record's name holds what this program read or wrote there for
    // this record (the load read it, or a save wrote it): a save may replace it. Without it, a
    // file found under that name is one the record never showed, and a save never replaces it.
    bool ChiAffLu = false;
    // The last write of the record file failed: the next close of the record and the quit
    // write it again.
    bool EcritureEchouee = false;

    // The file name to write this record under: the name it was read from, else name + ".txt".
    QString NomFichEcriture() const;

    // What tells two record names apart without reading their texts: the length, and the first
    // and the last character folded as QStringView::compare with Qt::CaseInsensitive folds
    // them. Two names equal letter case ignored always have the same key; a surrogate (a
    // character outside the Basic Multilingual Plane, folded with its pair) matches any.
    struct CleNom
    {
        quint16 taille = 0; // 65,535 for any longer name
        quint16 premier = 0;
        quint16 dernier = 0;
        static CleNom De(QStringView nom);
        bool peutEgaler(const CleNom &o) const
        {
            const auto unite = [](quint16 a, quint16 b) {
                return a == b || a == kToute || b == kToute;
            };
            return taille == o.taille && unite(premier, o.premier) && unite(dernier, o.dernier);
        }
        static constexpr quint16 kToute = 0xD800;
    };
    // False when the record name surely differs from the name of key cle, letter case ignored:
    // a walk over every record for a name reads the texts' block of the few that may match.
    bool NomPeutEgaler(const CleNom &cle) const
    {
        return m_cleNom.peutEgaler(cle);
    }

    // The record's texts: one immutable block on the heap, shared by the copies of the record
    // (counted), never changed while shared (remplacerSurPlace writes only into a block no copy
    // holds). A header (the count, then the end of each text, in
    // 16-bit units when the texts hold fewer than 65,536 UTF-16 units, else 32-bit), then the
    // texts one after the other in UTF-16; the record name, when it is the file name without its
    // last four characters, is read there and not stored again. A text whose value comes back
    // from record to record (type, rank, brands, the establishments' address complement, town
    // and country, the persons' functions) may be stored as its number in the
    // process's shared table of such values (store/communs.h) instead. No block at all when every
    // text is empty.
    //
    // Held on its own (textes()), it keeps the texts the record had then, whatever becomes of
    // the record: a list row reads its record's cells there instead of copying them.
    struct Bloc;
    struct Textes
    {
        Bloc *d = nullptr;
        Textes() = default;
        explicit Textes(Bloc *b) noexcept
            : d(b)
        {}
        Textes(const Textes &o) noexcept;
        Textes(Textes &&o) noexcept
            : d(std::exchange(o.d, nullptr))
        {}
        Textes &operator=(const Textes &o) noexcept;
        Textes &operator=(Textes &&o) noexcept;
        ~Textes();
        // Text t, valid while this handle (or another holding the same block) is alive.
        QStringView texte(Texte t) const;
    };
    const Textes &textes() const
    {
        return m_textes;
    }

private:
    // Kept beside the block, in room the record had unused.
    CleNom m_cleNom;
    Textes m_textes;
};

// Moving a record in the list is moving its members' pointers: let the list do it with memcpy.
Q_DECLARE_TYPEINFO(Fiche, Q_RELOCATABLE_TYPE);

struct BaseDonnees
{
    QList<Fiche> Fiches; // record number = position

    // Record number of the record shown in the record window (or last shown there); -1 for
    // none or a new record not yet stored; -2 only inside a deletion run.
    int NoFiche = -1;

    // Birth-date store: one slot per person read or entered since the last reset (a null date
    // for none). Slots are never removed one by one; NbDateNaissSupp counts the slots that no
    // person refers to any more.
    QList<DateHeure> TabDateNaiss;
    int NbDateNaissSupp = 0;

    // Events, four parallel lists in file order: important mark, day (always at 12:00:00),
    // text, linked record number or -1.
    QList<bool> TbEvntChM;
    QList<DateHeure> TbEvntDate;
    QStringList TbEvntTxt;
    QList<int> TbEvntNoF;

    // Brands, two parallel lists: the name (the base brand "⊂  ⊃" always among them) and the
    // absolute path of its access file, "" for none.
    QStringList TabMarques;
    QStringList TabMarqFich;

    // The event list's text as built from the events right after the last load read them, or
    // as last written; the save compares with it so a list the user did not change is not
    // rewritten. Emptied with the events by ReInitTout: an index that
    // was reset and not loaded again (a folder that cannot be reached, a load that did not
    // finish) holds no events, and an empty list must then leave the file alone.
    QString TexteEvntsLu;
    // The event list file existed at the last load but could not be read as UTF-8 text: its
    // events are not all in memory, so it is never replaced. Set by every load, cleared by
    // ReInitTout.
    bool EvntsIllisibles = false;
    // The brand list file existed at the last load but could not be read as UTF-8 text: the
    // brand lists hold the base brand alone (unreadable) or names with replacement characters
    // (not UTF-8), so they must never replace the file. A writer of the brand list file (the
    // brands window) refuses to write while it is set and tells the user which file it keeps.
    // Set by every load, cleared by ReInitTout.
    bool MarquesIllisibles = false;
    // The last write of the brand list file failed (a full disk...): the lists hold what the
    // user left, and the next OK of the brands window and the quit write the file again.
    // Cleared by a write and by ReInitTout.
    bool MarquesEcritureEchouee = false;

    // Number of the last record, -1 when there is none.
    int FinFiches() const { return int(Fiches.size()) - 1; }

    // Empties the records, the birth-date store, the events (with the remembered event list
    // text) and the brands and sets NoFiche to -1, then checks the (empty) index.
    void ReInitTout();
};

namespace Store {

// Number of items of a multi-value field: its number of TABs.
int NbItems(QStringView multi);
// Item k (from 1) of a multi-value field; "" when there is no such item.
QStringView Item(QStringView multi, int k);

// The birth-date slot an item of CPPersDateId names: its decimal value, or -1 when the item is
// missing, empty or not a number (nothing then refers to slot 0 by default).
int SlotDateNaiss(QStringView item);

// Consistency check of the birth-date store, with checkPersons (without it there is nothing to
// check: the records' fields live in one Fiche and cannot fall out of step). Tells the user, one
// plain message each, when the persons' count plus the freed slots does not match the store's
// size, and when a person's slot is not a number, is outside the store or is shared with another
// person. Does not compare the item counts of a record's establishment or person fields. Reports
// only; repairs nothing. Safe from a worker: the message is shown by the main thread while the
// worker waits.
void CtrlNbFiches(const BaseDonnees &bd, const QString &tag, bool checkPersons);
// The same check without telling: the messages CtrlNbFiches would show (none when all is well),
// for records fiches, a store of nbSlots birth-date slots of which nbDateNaissSupp are freed.
// Only reads what it is given: callable on a snapshot from any thread.
QStringList MessagesCtrlNbFiches(const QList<Fiche> &fiches, qsizetype nbSlots, int nbDateNaissSupp,
                                 const QString &tag);

} // namespace Store
