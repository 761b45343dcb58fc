#pragma once
// The vCard files written by others that the import's tests read.

#include <QDir>
#include <QDirIterator>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace testsupport {

// The vCard files written by others: every one of tests/data/vcards and, when the build names it
// and it is there, of the larger corpus they come from (QUELLORA_VCARD_CORPUS). Each as its path
// and its name below its folder ("folkerkinzel-vcards/v3.vcf"). externe tells whether the larger
// corpus was read.
inline QList<std::pair<QString, QString>> CorpusVCard(bool *externe)
{
    QList<std::pair<QString, QString>> out;
    const auto ajouter = [&out](const QString &dossier) {
        QDirIterator it(dossier, {QStringLiteral("*.vcf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QList<std::pair<QString, QString>> fichiers;
        while (it.hasNext()) {
            const QString f = it.next();
            fichiers.append({f, QDir(dossier).relativeFilePath(f)});
        }
        std::sort(fichiers.begin(), fichiers.end());
        out += fichiers;
    };
    ajouter(qEnvironmentVariable("QUELLORA_TEST_DATA") + QStringLiteral("/vcards"));
    const QString corpus = qEnvironmentVariable("QUELLORA_VCARD_CORPUS");
    *externe = !corpus.isEmpty() && QDir(corpus).exists();
    if (*externe)
        ajouter(corpus);
    return out;
}

} // namespace testsupport
