#include "session/accessignales.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace {

// What tells one state of a file from another: its kind, size, permissions and the times of its
// last change of contents and of its metadata (a chmod), read afresh.
QString Etat(const QString &chemin)
{
    QFileInfo fi(chemin);
    fi.setCaching(false);
    if (!fi.exists())
        return QStringLiteral("absent");
    return QStringList{fi.isDir() ? QStringLiteral("dossier") : QStringLiteral("fichier"),
                       fi.isSymLink() ? fi.symLinkTarget() : QString(),
                       QString::number(fi.size()),
                       QString::number(int(fi.permissions())),
                       QString::number(fi.lastModified().toMSecsSinceEpoch()),
                       QString::number(fi.metadataChangeTime().toMSecsSinceEpoch())}
        .join(u'|');
}

} // namespace

void AccesSignales::Debut()
{
    m_vus.clear();
}

bool AccesSignales::ASignaler(const QString &chemin)
{
    m_vus.insert(chemin);
    const QString etat = Etat(chemin);
    const auto dit = m_dits.constFind(chemin);
    if (dit != m_dits.constEnd() && *dit == etat)
        return false;
    m_dits.insert(chemin, etat);
    return true;
}

void AccesSignales::Fin()
{
    for (auto it = m_dits.begin(); it != m_dits.end();) {
        if (m_vus.contains(it.key()))
            ++it;
        else
            it = m_dits.erase(it);
    }
    m_vus.clear();
}
