#pragma once
// What the user was told, in this run of the program, of the access files the rewrite of the
// brands' access files cannot use (a file that is not an access file, one that cannot be read):
// each such file is told of once, and again only when it changes (its contents, size, kind or
// permissions) or once a rewrite has met it usable or named by no brand (a brand's path that
// changes away from it and back). The rewrite itself (HtAccess::CreerHtAccess) asks, file by
// file; the session keeps the memory for the whole run. Main thread.

#include <QHash>
#include <QSet>
#include <QString>

class AccesSignales
{
public:
    // One rewrite begins: the files it will meet are not known yet.
    void Debut();
    // The rewrite met this unusable file: whether to tell the user now. Remembers it as told.
    bool ASignaler(const QString &chemin);
    // The rewrite ended: the files it did not meet unusable are forgotten, so that they are told
    // again if they become unusable later.
    void Fin();

private:
    QHash<QString, QString> m_dits; // path -> the file's state when the user was told
    QSet<QString> m_vus;            // the unusable files met by the present rewrite
};
