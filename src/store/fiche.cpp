#include "store/fiche.h"

#include "store/communs.h"

#include "common/fncts.h"
#include "system/disposal.h"
#include "system/parts.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// ---- the block of a record's texts ----------------------------------------------------------

struct Fiche::Bloc
{
    std::atomic<int> ref;
    bool large; // ends in 32 bits
    // The record name is the file name without its last four characters (".txt" in any letter
    // case), as for nearly every record read from a file: it is not stored on its own (empty
    // among the texts) but read as the start of the file name.
    bool nomDansFichier;
    // Bit k: text k is a value of the process's shared table (Communs), and what lies among the
    // texts is its number, in one UTF-16 unit below 65,536, else two (low half first).
    quint16 communs;
    // followed by kNbTextes ends (quint16 or quint32), then the UTF-16 texts

    static constexpr std::size_t kEntete = 8;
    static_assert(sizeof(std::atomic<int>) + 2 * sizeof(bool) + sizeof(quint16) <= kEntete);
    static constexpr int kNom = int(Texte::CP_NomFich), kFichier = int(Texte::NomFichDisque);

    // The texts whose values come back from record to record: they may be kept in the shared
    // table. Each is below bit 16. Not the postcodes: on generated folders, whose postcodes are
    // random, sharing them cost more than it saved (14 B a record).
    static constexpr quint32 kPartageables =
        1u << int(Texte::CP_Type) | 1u << int(Texte::CP_Rang) | 1u << int(Texte::CP_Marque)
        | 1u << int(Texte::CPEtsRuZip) | 1u << int(Texte::CPEtsVille) | 1u << int(Texte::CPEtsPays)
        | 1u << int(Texte::CPPersFnct);
    static_assert(kPartageables < 0x10000);
    static constexpr qsizetype UnitesNo(quint32 no) { return no < 0x10000 ? 1 : 2; }
    bool commun(int k) const { return (communs >> k & 1) != 0; }
    // The number text k holds (commun(k)).
    quint32 no(int k) const
    {
        const QStringView t = texteRange(k);
        return t.size() == 1 ? quint32(t[0].unicode())
                             : quint32(t[0].unicode()) | quint32(t[1].unicode()) << 16;
    }

    const quint16 *fins16() const
    {
        return reinterpret_cast<const quint16 *>(reinterpret_cast<const char *>(this) + kEntete);
    }
    const quint32 *fins32() const
    {
        return reinterpret_cast<const quint32 *>(reinterpret_cast<const char *>(this) + kEntete);
    }
    const char16_t *textes() const
    {
        return reinterpret_cast<const char16_t *>(reinterpret_cast<const char *>(this) + kEntete
                                                  + std::size_t(kNbTextes) * (large ? 4 : 2));
    }
    qsizetype fin(int k) const { return large ? qsizetype(fins32()[k]) : qsizetype(fins16()[k]); }
    void setFin(int k, qsizetype v)
    {
        char *fins = reinterpret_cast<char *>(this) + kEntete;
        if (large) {
            const quint32 w = quint32(v);
            std::memcpy(fins + 4 * k, &w, 4);
        } else {
            const quint16 w = quint16(v);
            std::memcpy(fins + 2 * k, &w, 2);
        }
    }

    QStringView texte(int k) const
    {
        if (k == kNom && nomDansFichier)
            return texteRange(kFichier).chopped(4);
        if (commun(k))
            return Communs::Texte(no(k));
        return texteRange(k);
    }
    // Text k as it lies among the texts.
    QStringView texteRange(int k) const
    {
        const qsizetype debut = k == 0 ? 0 : fin(k - 1);
        const qsizetype n = fin(k) - debut;
        return n == 0 ? QStringView() : QStringView(textes() + debut, n);
    }

    // A new block holding textes, or null when every one is empty. Reads every text before it
    // returns, so the texts may come from any block, the one it replaces included. A text that
    // may be shared is stored as its number in the shared table when the table holds it or it
    // has now been met for enough records (Communs::Partager), and only when the number is
    // shorter than the text. A
    // text that ancien (the block being replaced, or null) already holds is stored as ancien
    // stores it, without being met again: a record changed many times does not make its own
    // values look repeated.
    static Bloc *Faire(const QStringView *textes, const Bloc *ancien)
    {
        const QStringView nom = textes[kNom], fichier = textes[kFichier];
        const bool nomDansFichier =
            !nom.isEmpty() && fichier.size() == nom.size() + 4 && fichier.startsWith(nom);
        std::array<quint32, kNbTextes> nos{};
        quint16 communs = 0;
        qsizetype total = 0;
        for (int k = 0; k < kNbTextes; ++k) {
            const QStringView t = textes[k];
            if (t.size() > 1 && (kPartageables >> k & 1)) {
                std::optional<quint32> no;
                const QStringView avant = ancien ? ancien->texte(k) : QStringView();
                if (avant.size() == t.size() && (avant.data() == t.data() || avant == t)) {
                    if (ancien->commun(k))
                        no = ancien->no(k);
                } else {
                    no = Communs::Partager(t);
                }
                if (no && UnitesNo(*no) < t.size()) {
                    communs |= quint16(1u << k);
                    nos[std::size_t(k)] = *no;
                    total += UnitesNo(*no);
                    continue;
                }
            }
            total += t.size();
        }
        if (nomDansFichier)
            total -= nom.size();
        if (total == 0)
            return nullptr;
        const bool large = total >= 65536;
        const std::size_t octets =
            kEntete + std::size_t(kNbTextes) * (large ? 4 : 2) + std::size_t(total) * 2;
        void *p = std::malloc(octets);
        if (!p)
            qBadAlloc();
        Bloc *b = new (p) Bloc{{1}, large, nomDansFichier, communs};
        char16_t *dest = const_cast<char16_t *>(b->textes());
        qsizetype pos = 0;
        for (int k = 0; k < kNbTextes; ++k) {
            if (b->commun(k)) {
                const quint32 no = nos[std::size_t(k)];
                dest[pos++] = char16_t(no & 0xFFFF);
                if (UnitesNo(no) == 2)
                    dest[pos++] = char16_t(no >> 16);
            } else {
                const qsizetype n = k == kNom && nomDansFichier ? 0 : textes[k].size();
                if (n)
                    std::memcpy(dest + pos, textes[k].utf16(), std::size_t(n) * 2);
                pos += n;
            }
            b->setFin(k, pos);
        }
        return b;
    }

    static void Lacher(Bloc *b) noexcept
    {
        if (b && b->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            b->~Bloc();
            std::free(b);
        }
    }
};

// The name's key lies in room the record had unused: a record is as large as before.
static_assert(sizeof(Fiche) <= 5 * sizeof(void *));

Fiche::CleNom Fiche::CleNom::De(QStringView nom)
{
    // A character of the Basic Multilingual Plane folds on its own, whatever comes before it,
    // as the comparison folds it; a surrogate folds with its pair, so it matches any.
    const auto plie = [](QChar c) { return c.isSurrogate() ? kToute : c.toCaseFolded().unicode(); };
    CleNom cle;
    cle.taille = quint16(std::min<qsizetype>(nom.size(), 0xFFFF));
    if (!nom.isEmpty()) {
        cle.premier = plie(nom.front());
        cle.dernier = plie(nom.back());
    }
    return cle;
}

Fiche::Textes::Textes(const Textes &o) noexcept
    : d(o.d)
{
    if (d)
        d->ref.fetch_add(1, std::memory_order_relaxed);
}

Fiche::Textes &Fiche::Textes::operator=(const Textes &o) noexcept
{
    if (o.d)
        o.d->ref.fetch_add(1, std::memory_order_relaxed);
    Bloc::Lacher(std::exchange(d, o.d));
    return *this;
}

Fiche::Textes &Fiche::Textes::operator=(Textes &&o) noexcept
{
    Bloc::Lacher(std::exchange(d, std::exchange(o.d, nullptr)));
    return *this;
}

Fiche::Textes::~Textes()
{
    Bloc::Lacher(d);
}

QStringView Fiche::Textes::texte(Texte t) const
{
    return d ? d->texte(int(t)) : QStringView();
}

QStringView Fiche::texte(Texte t) const
{
    return m_textes.texte(t);
}

void Fiche::setTexte(Texte t, QStringView v)
{
    std::array<QStringView, kNbTextes> textes;
    for (int k = 0; k < kNbTextes; ++k)
        textes[std::size_t(k)] = k == int(t) ? v : texte(Texte(k));
    setTextes(textes);
}

void Fiche::setTextes(const std::array<QStringView, kNbTextes> &textes)
{
    // The new block is made, every text copied, before the old one is let go of.
    // The texts may lie in the block being replaced: the name's key is taken before it goes.
    const CleNom cle = CleNom::De(textes[std::size_t(Bloc::kNom)]);
    m_textes = Textes(Bloc::Faire(textes.data(), m_textes.d));
    m_cleNom = cle;
}

bool Fiche::remplacerSurPlace(Texte t, QStringView v)
{
    Bloc *b = m_textes.d;
    if (!b || b->ref.load(std::memory_order_acquire) != 1)
        return false;
    const int k = int(t);
    if ((b->nomDansFichier && (k == Bloc::kNom || k == Bloc::kFichier)) || b->commun(k))
        return false;
    const qsizetype debut = k == 0 ? 0 : b->fin(k - 1);
    const qsizetype ancien = b->fin(k) - debut;
    if (v.size() > ancien)
        return false;
    char16_t *textes = const_cast<char16_t *>(b->textes());
    // v is read before the texts after it move: it may lie in them, or in the text it replaces.
    if (!v.isEmpty())
        std::memmove(textes + debut, v.utf16(), std::size_t(v.size()) * 2);
    const qsizetype ecart = ancien - v.size();
    if (ecart > 0) {
        const qsizetype total = b->fin(kNbTextes - 1);
        std::memmove(textes + debut + v.size(), textes + debut + ancien,
                     std::size_t(total - debut - ancien) * 2);
        for (int j = k; j < kNbTextes; ++j)
            b->setFin(j, b->fin(j) - ecart);
    }
    if (k == Bloc::kNom)
        m_cleNom = CleNom::De(b->texte(k));
    return true;
}

QString Fiche::NomFichEcriture() const
{
    return NomFichDisque().isEmpty() ? CP_NomFich().toString() + QStringLiteral(".txt")
                                     : NomFichDisque().toString();
}

void BaseDonnees::ReInitTout()
{
    // 50,000 records are a million blocks to free: that is done away from the main thread.
    Disposal::Later(std::exchange(Fiches, {}));
    NbDateNaissSupp = 0;
    TabDateNaiss.clear();
    TabMarques.clear();
    TabMarqFich.clear();
    TbEvntChM.clear();
    TbEvntDate.clear();
    TbEvntTxt.clear();
    TbEvntNoF.clear();
    TexteEvntsLu.clear();
    EvntsIllisibles = false;
    MarquesIllisibles = false;
    MarquesEcritureEchouee = false;
    NoFiche = -1;
    Store::CtrlNbFiches(*this, QStringLiteral("ReInitTs"), true);
}

namespace Store {

int NbItems(QStringView multi)
{
    return int(multi.count(u'\t'));
}

QStringView Item(QStringView multi, int k)
{
    if (k < 1)
        return {};
    qsizetype pos = -1;
    for (int i = 0; i < k; ++i) {
        pos = multi.indexOf(u'\t', pos + 1);
        if (pos < 0)
            return {};
    }
    const qsizetype end = multi.indexOf(u'\t', pos + 1);
    return multi.sliced(pos + 1, (end < 0 ? multi.size() : end) - pos - 1);
}

int SlotDateNaiss(QStringView item)
{
    bool ok = false;
    const int slot = item.toInt(&ok);
    return ok && slot >= 0 ? slot : -1;
}

void CtrlNbFiches(const BaseDonnees &bd, const QString &tag, bool checkPersons)
{
    if (!checkPersons)
        return;
    const QStringList messages =
        MessagesCtrlNbFiches(bd.Fiches, bd.TabDateNaiss.size(), bd.NbDateNaissSupp, tag);
    for (const QString &m : messages)
        Fncts::MsgBox(m);
}

namespace {

// Calls item(slot, text) for each person item of a record's CPPersDateId (v[pos] is a TAB: the
// item runs to the next TAB or the end), with the slot it names (-1 for no number) and the item's
// text; returns the persons as NbItems counts them.
template<typename Item>
int ParcourirIds(QStringView v, const Item &item)
{
    qsizetype pos = 0;
    while (pos < v.size()) {
        qsizetype end = v.indexOf(u'\t', pos + 1);
        if (end < 0)
            end = v.size();
        const QStringView texte = v.sliced(pos + 1, end - pos - 1);
        // Digits alone (what the program writes) are read here; anything else as SlotDateNaiss
        // reads it.
        int slot = 0;
        bool chiffres = !texte.isEmpty() && texte.size() <= 9;
        for (qsizetype c = 0; c < texte.size() && chiffres; ++c) {
            const char16_t u = texte[c].unicode();
            chiffres = u >= u'0' && u <= u'9';
            slot = slot * 10 + (u - u'0');
        }
        item(chiffres ? slot : SlotDateNaiss(texte), texte);
        pos = end;
    }
    return NbItems(v);
}

// From this many records the check first looks for a fault in parts side by side (about 80 ms
// on one thread at 200,000 records, at the end of every load); only a fault found makes the
// one-pass walk below run, which names the first faulty item as it always did.
constexpr qsizetype kCtrlEnPartiesDes = 20000;

bool CtrlSansFauteEnParties(const QList<Fiche> &fiches, qsizetype nbSlots, int nbDateNaissSupp)
{
    const qsizetype n = fiches.size();
    const std::unique_ptr<std::atomic<quint8>[]> pris(
        new std::atomic<quint8>[std::size_t(nbSlots)]());
    const int nbParts = Parts::Count(n, kCtrlEnPartiesDes / 4);
    std::vector<qsizetype> personnes(std::size_t(nbParts), 0);
    std::atomic<bool> faute{false};
    Parts::Run(nbParts, [&](int k) {
        qsizetype nb = 0;
        bool mauvais = false;
        for (qsizetype i = Parts::Begin(n, nbParts, k);
             i < Parts::Begin(n, nbParts, k + 1) && !mauvais; ++i) {
            const QStringView ids = fiches.at(i).CPPersDateId();
            if (ids.isEmpty())
                continue;
            nb += ParcourirIds(ids, [&](int slot, QStringView) {
                mauvais = mauvais || slot < 0 || slot >= nbSlots
                          || pris[std::size_t(slot)].exchange(1, std::memory_order_relaxed) != 0;
            });
        }
        personnes[std::size_t(k)] = nb;
        if (mauvais)
            faute.store(true, std::memory_order_relaxed);
    });
    qsizetype tpFinContacts = -1;
    for (qsizetype nb : personnes)
        tpFinContacts += nb;
    return !faute.load(std::memory_order_relaxed) && tpFinContacts + nbDateNaissSupp == nbSlots - 1;
}

} // namespace

QStringList MessagesCtrlNbFiches(const QList<Fiche> &fiches, qsizetype nbSlots, int nbDateNaissSupp,
                                 const QString &tag)
{
    if (fiches.size() >= kCtrlEnPartiesDes
        && CtrlSansFauteEnParties(fiches, nbSlots, nbDateNaissSupp))
        return {};
    QStringList messages;
    const QString head = QStringLiteral("Error ! Please contact the authors, CtrlNbFiches-") + tag;

    // Invariant: every person refers to one slot of its own, and the slots no one refers to are
    // exactly the freed ones.
    qsizetype tpFinContacts = -1;
    QList<bool> slotUsed(nbSlots, false);
    int badSlots = 0;
    QString firstBad;
    for (qsizetype n = 0; n < fiches.size(); ++n) {
        const QStringView ids = fiches.at(n).CPPersDateId();
        if (ids.isEmpty())
            continue;
        tpFinContacts += ParcourirIds(ids, [&](int slot, QStringView item) {
            if (slot < 0 || slot >= nbSlots || slotUsed.at(slot)) {
                if (badSlots++ == 0)
                    firstBad = QStringLiteral("NoFiche = %1, CPPersDateId = \"%2\"")
                                   .arg(n)
                                   .arg(item.toString());
            } else {
                slotUsed[slot] = true;
            }
        });
    }
    if (tpFinContacts + nbDateNaissSupp != nbSlots - 1) {
        messages.append(head + QStringLiteral("\nThey should be equal :\nTpFinContacts = ")
                        + QString::number(tpFinContacts)
                        + QStringLiteral("\nUBound(TabDateNaiss) = ")
                        + QString::number(nbSlots - 1));
    }
    if (badSlots > 0) {
        messages.append(
            head + QStringLiteral("\nEach person should have a birth-date slot of its own :\n")
            + firstBad + QStringLiteral("\nBad items = ") + QString::number(badSlots)
            + QStringLiteral("\nUBound(TabDateNaiss) = ") + QString::number(nbSlots - 1));
    }
    return messages;
}

} // namespace Store
