#include "store/fiche.h"

#include "common/disposal.h"
#include "common/fncts.h"

#include <utility>

QString Fiche::NomFichEcriture() const
{
    return NomFichDisque().isEmpty() ? CP_NomFich().toString() + QStringLiteral(".txt") : NomFichDisque().toString();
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
    const QStringList messages = MessagesCtrlNbFiches(bd.Fiches, bd.TabDateNaiss.size(), bd.NbDateNaissSupp, tag);
    for (const QString &m : messages)
        Fncts::MsgBox(m);
}

QStringList MessagesCtrlNbFiches(const QList<Fiche> &fiches, qsizetype nbSlots, int nbDateNaissSupp,
                                 const QString &tag)
{
    QStringList messages;
    const QString head = QStringLiteral("Error ! Please contact the authors, CtrlNbFiches-") + tag;

    // Invariant: every person refers to one slot of its own, and the slots no one refers to are
    // exactly the freed ones.
    int tpFinContacts = -1;
    QList<bool> slotUsed(nbSlots, false);
    int badSlots = 0;
    QString firstBad;
    for (qsizetype n = 0; n < fiches.size(); ++n) {
        const QStringView ids = fiches.at(n).CPPersDateId();
        if (ids.isEmpty())
            continue;
        tpFinContacts += NbItems(ids);
        const QStringView v = ids;
        qsizetype pos = 0;
        while (pos < v.size()) {
            // v[pos] is a TAB: the item runs to the next TAB or the end.
            qsizetype end = v.indexOf(u'\t', pos + 1);
            if (end < 0)
                end = v.size();
            const QStringView item = v.sliced(pos + 1, end - pos - 1);
            const int slot = SlotDateNaiss(item);
            if (slot < 0 || slot >= nbSlots || slotUsed.at(slot)) {
                if (badSlots++ == 0)
                    firstBad = QStringLiteral("NoFiche = %1, CPPersDateId = \"%2\"")
                                   .arg(n).arg(item.toString());
            } else {
                slotUsed[slot] = true;
            }
            pos = end;
        }
    }
    if (qsizetype(tpFinContacts) + nbDateNaissSupp != nbSlots - 1) {
        messages.append(head + QStringLiteral("\nThey should be equal :\nTpFinContacts = ")
                        + QString::number(tpFinContacts)
                        + QStringLiteral("\nUBound(TabDateNaiss) = ") + QString::number(nbSlots - 1));
    }
    if (badSlots > 0) {
        messages.append(head + QStringLiteral("\nEach person should have a birth-date slot of its own :\n")
                        + firstBad + QStringLiteral("\nBad items = ") + QString::number(badSlots)
                        + QStringLiteral("\nUBound(TabDateNaiss) = ") + QString::number(nbSlots - 1));
    }
    return messages;
}

} // namespace Store
