#pragma once
// The check that everything the start-up must install was installed: the other windows' command
// interfaces and the few functions the lower layers call up through (InstallerFenetres). A
// window left with the interface of one that is never there would only show as a button that
// beeps. The start-up lists what it must have installed and reports what is missing: on the
// standard error always, and in debug builds and the test programs (Strict) the program stops,
// naming it.

#include <QStringList>

#include <functional>
#include <initializer_list>

namespace HookCheck {

// One thing to install: its name ("Session::Fenetres.chiAff") and whether it was installed.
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
