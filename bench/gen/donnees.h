#pragma once
// The benchmarks' writable access to a session's record index, events and brands, to set up the
// data a measured step works on. The program itself changes them only through the session's
// methods and its jobs (RequestTarget, which the session implements privately).

#include "session/session.h"

namespace benchfen {

inline BaseDonnees &Donnees(Session &s)
{
    return static_cast<RequestTarget &>(s).Base();
}

} // namespace benchfen
