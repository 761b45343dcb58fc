#include "import/importthread.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "import/contactrecord.h"
#include "session/newrecords.h"
#include "session/prefsthread.h"
#include "session/threadrequests.h"
#include "store/fichefile.h"

#include <QDir>
#include <QSet>

#include <chrono>
#include <thread>

namespace {

// The record names in use, letter case ignored: the index's, the files of the database
// folder's and the run's own.
class NomsPris
{
public:
    NomsPris(const QList<Fiche> &fiches, const QString &dossier)
    {
        noms_.reserve(fiches.size() + 64);
        for (const Fiche &f : fiches)
            noms_.insert(f.CP_NomFich().toString().toCaseFolded());
        if (dossier.isEmpty())
            return;
        // Whatever the folder holds under "<name>.txt" (a record file the index lost, a folder,
        // a link) would make the name's file fail or be written over.
        const QStringList entrees = QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden
                                                            | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &e : entrees)
            if (e.size() > 4 && e.endsWith(u".txt", Qt::CaseInsensitive))
                noms_.insert(e.first(e.size() - 4).toCaseFolded());
    }
    bool Pris(const QString &nom) const { return noms_.contains(nom.toCaseFolded()); }
    void Prendre(const QString &nom) { noms_.insert(nom.toCaseFolded()); }

private:
    QSet<QString> noms_;
};

QString TexteConflit(const QString &societe, const Contact &c)
{
    QString msg;
    if (!societe.isEmpty()) {
        const QString t = Localisation::Txt_NomEtsExiste();
        msg = Fncts::FracTexte(t, 1) + societe + Fncts::FracTexte(t, 2);
    } else {
        const QString t = Localisation::Txt_NomEtsImpVide();
        msg = Fncts::FracTexte(t, 1) + ImpFiches::NomAffiche(c) + Fncts::FracTexte(t, 2)
              + ImpFiches::kNomSansSociete + QStringLiteral(" ~X") + Fncts::FracTexte(t, 3);
    }
    return msg + QStringLiteral("\n \n") + Localisation::Txt_ImportIndexant() + QLatin1Char(' ')
           + Localisation::Txt_CtrlCommeAlt();
}

} // namespace

ThrRequest RunImportJob(const ImportJobInput &in, RequestChannel &ch)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return ImpFiches::Importer(
        in, [&ch](ThrRequest r) { return ch.PostAndWait(std::move(r)); }, ch.AbandonFlag());
}

ThrRequest ImpFiches::Importer(const ImportJobInput &in,
                               const std::function<int(ThrRequest)> &poser,
                               const std::atomic<bool> &abandon)
{
    if (in.mode == ImpFiches::kModeQueSitesWeb)
        return MakeRequest(ThrCode::CommandWord, in.thrPn1, ThrMot::FaireQueImpSitesWeb);

    const bool avecSites = in.mode == ImpFiches::kModeSitesWeb;
    ImpFiches::ParamsImport params;
    params.type = in.typeRang.section(u'\t', 0, 0);
    params.rang = in.typeRang.section(u'\t', 1, 1);
    params.noFormDate = in.settings.NoFormDate;
    params.pasEspTel = in.settings.PasEspTel;
    const int premier = int(in.fiches.size());

    App app;
    static_cast<AppSettings &>(app) = in.settings;
    const SafeWriter defaultWriter;
    const SafeWriter &writer = in.writer ? *in.writer : defaultWriter;

    auto ajouts = std::make_shared<NouvellesFiches>();
    FichsNonEcrits nonEcrits;
    // The records' files name their person's birth date, not its slot: a private store serves
    // the writing; the main thread gives the slots when it appends the records.
    QList<DateHeure> tabDateNaiss = in.tabDateNaiss;

    const QList<ContactGroup> groupes = in.carnet ? in.carnet->Groups() : QList<ContactGroup>();
    const ContactGroup *groupe = nullptr;
    for (const ContactGroup &g : groupes) {
        if (g.Name == ImpFiches::kGroupe) {
            groupe = &g;
            break;
        }
    }

    if (!groupe) {
        poser(MakeRequest(ThrCode::Question, 1, Localisation::Txt_ImpGrpExistPas(),
                          Localisation::Btn_Ok() + QStringLiteral("\t\t")));
    } else {
        NomsPris noms(in.fiches, in.settings.DossBdD);
        int memo = 0; // last answer to a name question; negative: given with Alt, stands
        for (const Contact &c : groupe->Contacts) {
            if (abandon.load())
                break;
            const QString societe = ImpFiches::NomDeSociete(c.CompanyName);
            QString nom;
            if (!societe.isEmpty() && !noms.Pris(societe)) {
                nom = societe;
            } else {
                const QString base = societe.isEmpty() ? ImpFiches::kNomSansSociete : societe;
                if (memo >= 0) {
                    const int r = poser(MakeRequest(ThrCode::Question, 1, TexteConflit(societe, c),
                                                    Localisation::Btn_Importer() + u'\t'
                                                        + Localisation::Btn_Arreter() + u'\t'
                                                        + Localisation::Btn_NePasImporter()));
                    if (r == 2) {
                        Fncts::ArretUrg = Fncts::JobRunning();
                        if (in.settings.Sfx)
                            Fncts::PlayT(QStringLiteral("Zoum"), true);
                        memo = 0;
                    } else {
                        const bool alt = in.altAppuye && in.altAppuye();
                        memo = alt ? -r : r;
                    }
                }
                if (memo == 1 || memo == -1) {
                    const QString libre = Store::NomNumeroteLibre(
                        base, [&noms](const QString &n) { return noms.Pris(n); });
                    if (!Fncts::ArretUrg.load())
                        nom = libre;
                }
            }

            if (!nom.isEmpty()) {
                const int slot = int(tabDateNaiss.size());
                Fiche f = ImpFiches::FicheDeContact(c, nom, params, slot);
                const DateHeure naiss = ImpFiches::DateNaiss(c);
                tabDateNaiss.append(naiss);
                noms.Prendre(nom);
                const QString fichier = nom + QStringLiteral(".txt");
                // Made only under a free name: a file that took the name since the folder was
                // listed (another program's) is never replaced.
                QString raison;
                const SauvResult r =
                    app.SauvTxtNouveau(writer, Store::CreerTxtFiche(f, tabDateNaiss),
                                       in.settings.DossBdD, fichier, false, false, &raison);
                // A record counts as saved, with its modification date, only when its file was
                // written. One that could not be written is marked, keeps no date (the list shows
                // none for a record never written) and is written again later.
                if (r != SauvResult::NotWritten) {
                    f.setNomFichDisque(fichier);
                    f.CP_DateModif = DateHeure::Maintenant();
                } else {
                    f.EcritureEchouee = true;
                    nonEcrits.Ajouter(in.settings.DossBdD, fichier, raison);
                }
                ajouts->fiches.append(std::move(f));
                ajouts->datesNaiss.append(naiss);
            }

            if (Fncts::ArretUrg.load()) {
                if (in.settings.Sfx)
                    Fncts::PlayT(QStringLiteral("Coup_de_freins"), true);
                break;
            }
        }
    }

    // What could not be read, in one message: the files of the address book, the group's cards
    // cut short and birthdays that could not be kept.
    const QString illisibles =
        ImpFiches::TexteIllisibles(in.carnet ? in.carnet->Unreadable() : QStringList(),
                                   groupe ? groupe->Contacts : QList<Contact>());
    if (!illisibles.isEmpty())
        poser(MakeRequest(ThrCode::Message, 0, illisibles));

    if (!nonEcrits.isEmpty())
        poser(MakeRequest(ThrCode::Message, 0, nonEcrits.Texte()));

    if (ajouts->fiches.isEmpty())
        return MakeRequest(ThrCode::CommandWord, 0, ThrMot::NePasRefaireListe);

    // The index as it will be once the records are appended: its birth-date store must still
    // match its persons.
    {
        BaseDonnees apres;
        apres.Fiches = in.fiches;
        apres.Fiches += ajouts->fiches;
        apres.TabDateNaiss = tabDateNaiss;
        apres.NbDateNaissSupp = in.nbDateNaissSupp;
        Store::CtrlNbFiches(apres, QStringLiteral("ThreadImpFiches"), true);
    }

    ThrRequest last = avecSites
                          ? MakeRequest(ThrCode::CommandWord, premier, ThrMot::FaireImpSitesWeb)
                          : MakeRequest(ThrCode::CommandWord, ThrSuite::RefaireEvnts,
                                        ThrMot::InitFiltrRefaireListe);
    last.payload = std::move(ajouts);
    return last;
}

// ---- on the main thread: starting the job (its last request runs in newrecords.cpp) --------

bool RequestExecutor::StartImport(ImportJobInput in)
{
    const BaseDonnees &bd = Base();
    in.fiches = bd.Fiches;
    in.tabDateNaiss = bd.TabDateNaiss;
    in.nbDateNaissSupp = bd.NbDateNaissSupp;
    in.settings = app_;
    return Start(JobKind::Import,
                 [in = std::move(in)](RequestChannel &ch) { return RunImportJob(in, ch); });
}
