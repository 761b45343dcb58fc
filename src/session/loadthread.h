#pragma once
// The load job: reads the database folder into a private record index (records, turnover texts,
// brands, events) on its own thread and hands it to the main thread whole with request code 7,
// which installs it, rebuilds the brand filter, prepares the filter parameters and starts the
// list build.

#include "common/settings.h"

class RequestChannel;
struct ThrRequest;

struct LoadJobInput
{
    AppSettings settings; // copy taken when the job starts (the database folder DossBdD)
    int followUp = -5;    // carried to the list build's request code 3
};

// Body of the load job. Nothing is read when the database folder is not set or no longer
// exists: the list is then built empty. The files that could not be read (records, turnover
// files, the brand and event lists) and the record files whose name is another record's are
// named to the user in one message (request code 0, waited for); the index is checked before it
// is handed over.
ThrRequest RunLoadJob(const LoadJobInput &in, RequestChannel &ch);
