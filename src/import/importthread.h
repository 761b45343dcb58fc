#pragma once
// The contacts import: the contacts of the address-book group "Zz_Quellora" become new
// records, one per contact, named after the contact's company.
//
// The job reads a snapshot of the index and of the settings and the contacts of the group,
// builds its records privately and writes each one's file as it makes it (in both modes that
// read contacts: a record the import made is never left without its file). It asks its
// questions through the request channel and waits for the answer; the sounds are played by the
// main thread, the job waiting for their end. Its last request (code 5) hands the new records
// over whole; the main thread appends them in one step before it runs the command word.
//
// Names: a contact whose (cleaned) company name no record has is imported under it. Otherwise,
// or without a company name ("##Imp"), the user is asked (unless an answer given with Alt held
// stands for the rest of the run); "Importer" takes the first free name "name ~1" ...
// "name ~999" (none free: the contact is skipped). A name is taken when a record of the
// snapshot, a record made earlier in the run or a file of the database folder (one the index
// does not list) has it, letter case ignored: two contacts never share a file, and no file is
// written over.
//
// A record counts as saved only when its file was written; a record whose file could not be
// written stays in the index marked EcritureEchouee, without a file name (written again at its
// next close and at the quit), and the user is told once which files were not written. Only a
// record written gets a modification date: the list shows none for a record never written.

#include "common/settings.h"
#include "import/addressbook.h"
#include "store/fiche.h"
#include "store/nomnumerote.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class RequestChannel;
class RequestExecutor;
class SafeWriter;
struct ThrRequest;

namespace ImpFiches {

inline const QString kGroupe = QStringLiteral("Zz_Quellora");
inline const QString kNomSansSociete = QStringLiteral("##Imp");
inline const QString kModeSitesWeb = QStringLiteral("ImportSitesWeb");
inline const QString kModeQueSitesWeb = QStringLiteral("ImportQueSitesWeb");
// Numbered names run from 1 to kNumeroMax - 1.
using Store::kNumeroMax;

} // namespace ImpFiches

struct ImportJobInput
{
    QString mode;        // "ImportSitesWeb", "ImportQueSitesWeb", anything else: contacts only
    QString typeRang;    // type code, TAB, rank
    int thrPn1 = 0;      // the merge's first record number, in the web-sites-only mode
    QList<Fiche> fiches; // snapshot of the index
    QList<DateHeure> tabDateNaiss; // snapshot of the birth-date store
    int nbDateNaissSupp = 0;
    AppSettings settings; // DossBdD, NoFormDate, PasEspTel, Sfx
    std::shared_ptr<const AddressBook> carnet;
    std::shared_ptr<const SafeWriter> writer; // tests make it fail; null: the real writer
    // Whether Alt, or Ctrl which does the same, is held as the answer to a name question is
    // given (the window that showed the question records it at the click); null: never.
    std::function<bool()> altAppuye;
};

// Body of the import job (the mode, type and rank, address book, writer and Alt of in are the
// caller's; the snapshot and the settings are filled by RequestExecutor::StartImport); its last request is code 5: "FaireQueImpSitesWeb" (web sites only;
// ThrPn1 as given, empty text), "NePasRefaireListe" (0) when no record was made,
// "FaireImpSitesWeb" (ThrPn1 the first new record number, empty text: the records are
// written already) or "InitFiltr-RefaireListe" (-3), carrying the new records.
ThrRequest RunImportJob(const ImportJobInput &in, RequestChannel &ch);

namespace ImpFiches {
// The run itself, without its first pause: poser posts a request to the main thread and waits
// for its answer; abandon tells that the window went away.
ThrRequest Importer(const ImportJobInput &in, const std::function<int(ThrRequest)> &poser,
                    const std::atomic<bool> &abandon);
} // namespace ImpFiches

// Main thread: RequestExecutor::StartImport(in) starts the import as a background job over the
// index and the settings of the executor's session.
