#pragma once
// The check that every hook a window needs was installed. The windows reach one another through
// hooks (std::function members) the application installs once at start-up (InstallerFenetres);
// a window passes over a hook left empty, so a forgotten one would only show as a button that
// does nothing. The start-up lists every hook it must have installed and reports those left
// empty: on the standard error always, and in debug builds and the test programs (Strict) the
// program stops, naming them.

#include <QStringList>

#include <functional>
#include <initializer_list>

namespace HookCheck {

// One hook: its name ("WinChiAff::Liens::montrerMain") and whether it holds a function.
struct Hook
{
    const char *name;
    bool installed;
};

// The names of the hooks of the list left empty, in the list's order.
QStringList Missing(std::initializer_list<Hook> hooks);

// Whether a missing hook stops the program: on in debug builds; the test programs' shared main
// turns it on.
bool &Strict();

// What a strict check does with the missing hooks: stops the program naming them (qFatal) unless
// a test stands in.
std::function<void(const QStringList &missing)> &Failure();

// Names the missing hooks on the standard error and, when Strict(), hands them to Failure().
// Nothing when none is missing.
void Report(const QStringList &missing);

} // namespace HookCheck
