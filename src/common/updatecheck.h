#pragma once
// Evaluation of the update-check answer. The session's update check (VerifMaJ,
// session/verifmaj.h) fetches the version text over HTTPS, leaves the answer in Fncts::TexteVerMaJ
// (the address, a CR, then the page; or only an error code) and asks for its evaluation from a
// timer. Main thread only.

#include <QString>

namespace Fncts {

// Reads the answer waiting in TexteVerMaJ, compares its version line with "v." + currentVersion
// (any difference counts as a new version), shows the matching dialog and opens the download or
// release-notes page on request (through ShowURL, fileitems.h).
// Returns true, changing nothing, while commands are not allowed (DrapMenu() false): the caller
// asks again later. Otherwise evaluates and returns false, leaving TexteVerMaJ empty and
// AlertVerAjour true. While AlertVerAjour is false (the automatic check at start-up) only a
// different version is shown, with a beep.
bool VrfVerMaJ(const QString &currentVersion, const QString &msgUpToDate,
               const QString &msgNewVersion, const QString &msgCannotCheck, const QString &btnOk,
               const QString &btnHistory, const QString &btnWebSite, const QString &btnClose);

// The release-notes page of a version text's address: its "_V.txt" ending (the last six
// characters) replaced by "_AffV.html".
QString AdrNotesVersion(const QString &versionTextAddress);

} // namespace Fncts
