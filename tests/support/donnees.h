#pragma once
// The tests' writable access to a session's record index, events and brands, to set up what a
// window or a job then works on. The program itself changes them only through the session's
// methods and its jobs (RequestTarget, which the session implements privately).

#include "session/session.h"

namespace testsupport {

inline BaseDonnees &Donnees(Session &s)
{
    return static_cast<RequestTarget &>(s).Base();
}

} // namespace testsupport
