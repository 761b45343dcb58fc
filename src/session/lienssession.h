#pragma once
// What a window is given of the session when it is made: the notifier it follows (AvisSession),
// the data it reads and changes (DonneesSession), the request executor whose walks and posted
// requests it uses (RequestExecutor) and the other windows' command interfaces (AutresFenetres).
// The session makes it (Session::Liens); the application hands it to each window it makes, and
// the window keeps it, so that its constructor shows what shared state it depends on and no
// window reaches the session through a global. Every object named lives as long as the session,
// which outlives the windows. QtCore only; main thread.

class AvisSession;
class DonneesSession;
class RequestExecutor;
struct AutresFenetres;

struct LiensSession
{
    AvisSession &avis;
    DonneesSession &donnees;
    RequestExecutor &executeur;
    // Read at each use: the application installs the interfaces after the session is made.
    const AutresFenetres &fenetres;
};
