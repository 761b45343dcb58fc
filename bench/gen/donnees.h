#pragma once
// The benchmarks' writable access to a session's record index, events and brands, to set up the
// data a measured step works on. The program itself changes them only through the data object's
// change methods and the request executor's jobs (DonneesSession::Base, private).

#include "session/donneessession.h"
#include "session/session.h"

namespace benchfen {

struct BenchAcces
{
    static BaseDonnees &Base(DonneesSession &d) { return d.Base(); }
};

inline BaseDonnees &Donnees(Session &s)
{
    return BenchAcces::Base(s.Donnees());
}

} // namespace benchfen
