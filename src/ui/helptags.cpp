/*
 * Lists a window's named controls with WindowControls, keys each one with CtrlKey from its name
 * and ctrlIndex property, and lets HelpTagStore::AffMasqHelpTag fill, restore or update its
 * entries by those keys. The free AffMasqHelpTag picks one store per dynamic window type and
 * passes theApp().AffHelpTag as show.
 */
#include "helptags.h"

#include "common/app.h"
#include "common/fncts.h"

#include <QHash>
#include <QVariant>
#include <QWidget>

#include <map>
#include <string>
#include <typeinfo>

namespace Ui {

namespace {

const char kIndexProp[] = "ctrlIndex";

// Recurses into every child that is not a window, unnamed ones too, so named controls inside
// unnamed containers are found; a window child is skipped together with its whole subtree.
void controles(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        const QString nom = w->objectName();
        if (!nom.isEmpty() && !nom.startsWith(QLatin1String("qt_")))
            out.append(w);
        controles(w, out);
    }
}

} // namespace

void SetCtrlIndex(QWidget *w, int index)
{
    if (w)
        w->setProperty(kIndexProp, index);
}

QString CtrlKey(const QWidget *w)
{
    QString key = w->objectName();
    const QVariant idx = w->property(kIndexProp);
    // A missing or negative index leaves the bare name: index -1 gives "ChBoxRech", not
    // "ChBoxRech-1".
    if (idx.isValid() && idx.toInt() >= 0)
        key += QString::number(idx.toInt());
    return key;
}

QList<QWidget *> WindowControls(QWidget *window)
{
    QList<QWidget *> out;
    if (window)
        controles(window, out);
    return out;
}

void HelpTagStore::AffMasqHelpTag(QWidget *window, const QString &ctrlName, const QString &tag,
                                  bool show)
{
    if (!window)
        return;
    const QList<QWidget *> ctrls = WindowControls(window);

    // Only the first call fills the store, and that call ignores ctrlName and tag, so a named
    // update made on an empty store is not kept.
    if (m_entries.isEmpty()) {
        for (QWidget *c : ctrls) {
            m_entries.append({CtrlKey(c), c->toolTip()});
            if (!show)
                c->setToolTip(QString());
        }
        return;
    }

    if (ctrlName.isEmpty()) {
        // The n-th control of a key takes the n-th entry of that key.
        QHash<QString, int> vus;
        for (QWidget *c : ctrls) {
            if (!show) {
                c->setToolTip(QString());
                continue;
            }
            const QString key = CtrlKey(c);
            // Two controls keyed "Ok" take the first and second "Ok" entries: rang 0 stops at the
            // first match, rang 1 skips one. A control with no entry left keeps its current tip.
            int rang = vus.value(key, 0);
            vus.insert(key, rang + 1);
            for (const Entry &e : std::as_const(m_entries)) {
                if (e.Key != key)
                    continue;
                if (rang-- == 0) {
                    c->setToolTip(e.Tag);
                    break;
                }
            }
        }
        return;
    }

    // Only the first entry with this key (letter case ignored) stores the tag, and only the first
    // control with that key shows it.
    Entry *entree = nullptr;
    for (Entry &e : m_entries) {
        if (e.Key.compare(ctrlName, Qt::CaseInsensitive) == 0) {
            entree = &e;
            break;
        }
    }
    if (!entree) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, AffMasqHelpTag :\n")
                      + ctrlName + QStringLiteral("\niNbre = -1"));
        return;
    }
    entree->Tag = tag;
    QWidget *ctrl = nullptr;
    for (QWidget *c : ctrls) {
        if (CtrlKey(c).compare(ctrlName, Qt::CaseInsensitive) == 0) {
            ctrl = c;
            break;
        }
    }
    if (!ctrl)
        return;
    if (show) {
        ctrl->setToolTip(tag);
    } else if (!ctrl->toolTip().isEmpty()) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, AffMasqHelpTag :\n")
                      + ctrlName + QStringLiteral("' helptag should be empty '' :\n'")
                      + ctrl->toolTip() + QLatin1Char('\''));
    }
}

void AffMasqHelpTag(QWidget *window, const QString &ctrlName, const QString &tag)
{
    if (!window)
        return;
    // Keyed by the dynamic type's typeid name, so every window of one class shares a single store;
    // the map lives until the program ends.
    static std::map<std::string, HelpTagStore> stores;
    stores[typeid(*window).name()].AffMasqHelpTag(window, ctrlName, tag, theApp().AffHelpTag);
}

} // namespace Ui
