#pragma once
// The application's settings: plain values with their defaults, copied whole into a worker's
// snapshot when a job starts.

#include <QString>

struct AppSettings
{
    QString DossBdD;        // database folder, absolute path ending in "/"; empty when none is set
    bool Sfx = true;        // sound effects
    int NoFormDate = 1;     // date order, 0 to 5
};
