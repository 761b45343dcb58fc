#pragma once
// The tests' writable access to a record index, events and brands, to set up what a window or a
// job then works on. The program itself changes them only through the data object's change
// methods and the request executor's jobs (DonneesSession::Base, private: this is its one other
// friend).

#include "session/donneessession.h"
#include "session/session.h"

namespace testsupport {

struct TestAcces
{
    static BaseDonnees &Base(DonneesSession &d) { return d.Base(); }
};

inline BaseDonnees &Donnees(DonneesSession &d)
{
    return TestAcces::Base(d);
}

inline BaseDonnees &Donnees(Session &s)
{
    return TestAcces::Base(s.Donnees());
}

} // namespace testsupport
