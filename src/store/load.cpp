#include "store/load.h"

#include "store/fichefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace Store {
namespace {

const QString kDossChiAff = QStringLiteral("@@_ChiAff");
const QString kSuffixeChiAff = QStringLiteral("_$.txt");

// Turns every CR LF and lone LF into CR, in place (the text only shrinks).
void lignesEnCR(QString &s)
{
    if (!s.contains(u'\n'))
        return;
    QChar *d = s.data();
    const qsizetype n = s.size();
    qsizetype j = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (c == u'\r') {
            d[j++] = c;
            if (i + 1 < n && d[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            d[j++] = QChar(u'\r');
        } else {
            d[j++] = c;
        }
    }
    s.truncate(j);
}

QString avecSlash(const QString &dossier)
{
    return dossier.endsWith(u'/') ? dossier : dossier + u'/';
}

// The regular files (not links) directly inside a folder, by name.
QSet<QString> fichiersReguliers(const QString &dossier)
{
    QSet<QString> noms;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
        if (fi.isFile())
            noms.insert(fi.fileName());
    }
    return noms;
}

bool estFichFiche(const QString &nom)
{
    // ".txt" alone has no extension (its only dot is its first character).
    return nom.size() > 4 && nom.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

} // namespace

TexteLu LireTxt(const QString &chemin)
{
    TexteLu r;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) { // also refuses a folder
        r.etat = EtatLecture::Illisible;
        return r;
    }
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.etat = EtatLecture::Illisible;
        return r;
    }
    f.close();
    QStringDecoder dec(QStringDecoder::Utf8);
    r.texte = dec.decode(octets);
    if (dec.hasError())
        r.etat = EtatLecture::Utf8Invalide;
    lignesEnCR(r.texte);
    return r;
}

QStringList LireTsFichs(BaseDonnees &bd, const QString &dossBdD)
{
    QStringList ilisibles;
    const QString dossier = avecSlash(dossBdD);

    // The record files, listed once.
    QStringList noms;
    {
        QDirIterator it(dossier, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        while (it.hasNext()) {
            const QFileInfo fi = it.nextFileInfo();
            if (estFichFiche(fi.fileName()) && fi.isFile())
                noms.append(fi.fileName());
        }
    }

    // The turnover files, listed once, so each record costs one hash lookup, not a stat.
    const QString dossChiAff = dossier + kDossChiAff + u'/';
    QSet<QString> fichsChiAff;
    {
        const QFileInfo fi(dossier + kDossChiAff);
        if (fi.isDir() && !fi.isSymLink())
            fichsChiAff = fichiersReguliers(dossChiAff);
    }

    bd.Fiches.reserve(bd.Fiches.size() + noms.size());
    for (const QString &nom : std::as_const(noms)) {
        const QString chemin = dossier + nom;
        const TexteLu lu = LireTxt(chemin);
        const QFileInfo fi(chemin);
        if (lu.etat == EtatLecture::Illisible && !fi.exists())
            continue; // deleted while the folder was being read

        Fiche f = LireFiche(lu.texte, bd.TabDateNaiss);
        f.CP_NomFich = nom.chopped(4);
        const QDateTime modif = fi.lastModified();
        f.CP_DateModif = DateHeure(modif.date(), QTime(modif.time().hour(), modif.time().minute(),
                                                       modif.time().second()));
        f.NomFichDisque = nom;
        if (!lu.ok()) {
            f.LectureEchouee = true;
            ilisibles.append(nom);
        }

        const QString nomChiAff = f.CP_NomFich + kSuffixeChiAff;
        if (fichsChiAff.contains(nomChiAff)) {
            TexteLu ca = LireTxt(dossChiAff + nomChiAff);
            qsizetype n = ca.texte.size();
            while (n > 0 && ca.texte.at(n - 1) == u'\r')
                --n;
            ca.texte.truncate(n);
            f.CP_ChiAff = std::move(ca.texte);
            if (!ca.ok()) {
                f.ChiAffLectureEchouee = true;
                ilisibles.append(kDossChiAff + u'/' + nomChiAff);
            }
        }
        bd.Fiches.append(std::move(f));
    }
    return ilisibles;
}

QString TexteFichsIlisibles(const QStringList &noms)
{
    if (noms.isEmpty())
        return {};
    constexpr int kMaxNoms = 20;
    QString t = QStringLiteral("Ces fichiers n'ont pas pu être lus, ou ne sont pas en UTF-8 :\n");
    for (int i = 0; i < noms.size() && i < kMaxNoms; ++i)
        t += QStringLiteral("“") + noms.at(i) + QStringLiteral("”\n");
    if (noms.size() > kMaxNoms)
        t += QStringLiteral("… et %1 autres\n").arg(noms.size() - kMaxNoms);
    t += QStringLiteral("Leurs fiches restent dans la liste, mais elles ne seront jamais "
                        "réenregistrées, pour que ces fichiers ne soient pas abîmés.");
    return t;
}

} // namespace Store
