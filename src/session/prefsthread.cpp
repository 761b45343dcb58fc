#include "session/prefsthread.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/threadrequests.h"
#include "store/dates.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "system/disposal.h"

namespace {

const QString kSeparateurRapports(50, u'-');

// True when the time written after a date text holds seconds that Store::GetDateheure reads.
bool AvecSecondes(QStringView dateTexte)
{
    const qsizetype blank = dateTexte.indexOf(u' ');
    if (blank < 0)
        return false;
    QStringView t = dateTexte.sliced(blank + 1);
    const qsizetype end = t.indexOf(u' ');
    if (end >= 0)
        t = t.first(end);
    return t.count(u':') == 2 && (t.size() == 7 || t.size() == 8);
}

} // namespace

namespace ChgtPrefs {

TachesPrefs LireTaches(const QString &taskOld, const QString &taskNew)
{
    TachesPrefs t;
    QStringList a = taskOld.split(u'\t');
    QStringList b = taskNew.split(u'\t');
    if (a.size() < 3 || a.size() != b.size()) {
        t.rapport = QStringLiteral(
                        "Error ! Please contact the authors, ThreadChgtPrefs\nUBound(TampTabA) = ")
                    + QString::number(a.size() - 1) + QStringLiteral("\nUBound(TampTabB) = ")
                    + QString::number(b.size() - 1);
        a = b = QStringList{QString(), QString(), QString()};
    }
    t.dossierChange =
        a.takeLast().compare(QStringLiteral("Tout-Relancer"), Qt::CaseInsensitive) == 0;
    t.nouveauDossier = b.takeLast();
    const QString format = a.takeLast();
    b.removeLast();
    if (!format.isEmpty()) {
        t.dateChange = true;
        t.ancienFormat = Store::ValEnt(format);
    }
    if (!a.first().isEmpty()) {
        t.anciensTypes = a;
        t.nouveauxTypes = b;
    }
    return t;
}

QString ReecrireDatesRapports(const QString &rapport, int ancienFormat, int nouveauFormat)
{
    const Store::PosJMA pos = Store::DefPosJMA(ancienFormat);
    QString out;
    out.reserve(rapport.size() + 16);
    qsizetype p = 0; // start of the current block
    const qsizetype n = rapport.size();
    while (p < n) {
        // A block opens with the separator's CR (every block but the first), then TAB, the date
        // text and a CR.
        qsizetype tab = p;
        if (tab < n && rapport.at(tab) == u'\r' && p > 0)
            ++tab;
        qsizetype suite = p; // where copying goes on in the old text
        if (tab < n && rapport.at(tab) == u'\t') {
            const qsizetype cr = rapport.indexOf(u'\r', tab + 1);
            if (cr < 0) {
                // A date text that no CR closes: the text is not in the reports format from
                // here on; leave the rest as it is.
                out += QStringView(rapport).sliced(p);
                return out;
            }
            const QStringView dateTexte = QStringView(rapport).sliced(tab + 1, cr - tab - 1);
            const DateHeure d = Store::GetDateheure(dateTexte, pos, true);
            if (!d.isNull()) {
                out += QStringView(rapport).sliced(p, tab + 1 - p);
                out += Store::DateHeureToTxt(d, nouveauFormat, AvecSecondes(dateTexte) ? 3 : 2);
                suite = cr;
            }
        }
        const qsizetype sep = rapport.indexOf(kSeparateurRapports, suite);
        if (sep < 0) {
            out += QStringView(rapport).sliced(suite);
            break;
        }
        const qsizetype next = sep + kSeparateurRapports.size();
        out += QStringView(rapport).sliced(suite, next - suite);
        p = next;
    }
    return out;
}

bool AppliquerTaches(Fiche &f, const TachesPrefs &t, int nouveauFormat)
{
    bool changed = false;
    if (t.dateChange && f.CP_NoFormDate == t.ancienFormat) {
        f.CP_NoFormDate = nouveauFormat;
        f.setCP_Rapport(
            ReecrireDatesRapports(f.CP_Rapport().toString(), t.ancienFormat, nouveauFormat));
        changed = true; // the file names its date order, so it changes even without a report
    }
    for (qsizetype k = 0; k < t.anciensTypes.size() && k < t.nouveauxTypes.size(); ++k) {
        const QString &ancien = t.anciensTypes.at(k);
        if (!ancien.isEmpty() && f.CP_Type().compare(ancien, Qt::CaseInsensitive) == 0) {
            f.setCP_Type(t.nouveauxTypes.at(k));
            changed = true;
            break;
        }
    }
    return changed;
}

QString TexteFichsNonEcrits(const QStringList &noms, const QStringList &raisons)
{
    const QString fin = Localisation::Txt_PrefsNonEcritsFin();
    return Store::TexteListeFichiers(Localisation::Txt_PrefsNonEcrits(), noms,
                                     raisons.isEmpty() ? fin : raisons.join(u'\n') + u'\n' + fin);
}

int FichesRestantes(const QList<Fiche> &fiches, qsizetype debut, int noFiche, const TachesPrefs &t,
                    int nouveauFormat)
{
    int n = 0;
    for (qsizetype i = std::max<qsizetype>(debut, 0); i < fiches.size(); ++i) {
        if (i == noFiche || fiches.at(i).LectureEchouee)
            continue;
        Fiche f = fiches.at(i);
        if (AppliquerTaches(f, t, nouveauFormat))
            ++n;
    }
    return n;
}

QString TexteArret(int restantes, const TachesPrefs &t)
{
    // The records left keep what their files name: their old type, their old date order, or both.
    // The corrections are shown when such a record is closed; its dates are shown in the new
    // order as soon as it is opened.
    const bool types = !t.anciensTypes.isEmpty();
    using namespace Localisation;
    QString ancien = Txt_PrefsAncienType();
    QString signale = Txt_PrefsSignaleType();
    if (t.dateChange && types) {
        ancien = Txt_PrefsAncienTypeDate();
        signale = Txt_PrefsSignaleTypeDate();
    } else if (t.dateChange) {
        ancien = Txt_PrefsAncienneDate();
        signale = Txt_PrefsSignaleDate();
    }
    return Txt_PrefsArret().arg(restantes).arg(ancien, signale);
}

} // namespace ChgtPrefs

void FichsNonEcrits::Ajouter(const QString &dossier, const QString &nomFich, const QString &raison)
{
    chemins.append(Fncts::ChildPath(dossier, nomFich));
    if (!raisons.contains(raison))
        raisons.append(raison);
}

QString FichsNonEcrits::Texte() const
{
    return isEmpty() ? QString() : ChgtPrefs::TexteFichsNonEcrits(chemins, raisons);
}

ThrRequest RunPrefsJob(PrefsJobInput in, RequestChannel &ch)
{
    const TachesPrefs taches = ChgtPrefs::LireTaches(in.taskOld, in.taskNew);
    if (Fncts::DrapMenu())
        ch.PostAndWait(
            MakeRequest(ThrCode::Message, 0,
                        QStringLiteral("Error ! Please contact the authors, ThreadChgtPrefs\n"
                                       "DrapMenu should be False !")));
    if (!taches.rapport.isEmpty())
        ch.PostAndWait(MakeRequest(ThrCode::Message, 0, taches.rapport));

    App app;
    static_cast<AppSettings &>(app) = in.settings;
    const SafeWriter defaultWriter;
    const SafeWriter &writer = in.writer ? *in.writer : defaultWriter;
    const int nouveauFormat = in.settings.NoFormDate;

    auto res = std::make_shared<PrefsResult>();
    // The index as it becomes: shared with the snapshot until the first change, which copies the
    // array here on the job's thread (the records' texts stay shared).
    QList<Fiche> appliquees = in.fiches;
    bool anyChanged = false;
    int restantes = 0; // records a stop left unconverted
    const qsizetype n = in.fiches.size();
    for (qsizetype i = 0; i < n && !ch.Abandoned(); ++i) {
        // The record window's record was changed there and is written when that window closes;
        // a record read wrongly is never written back.
        if (i != in.noFiche && !in.fiches.at(i).LectureEchouee) {
            Fiche f = in.fiches.at(i);
            if (ChgtPrefs::AppliquerTaches(f, taches, nouveauFormat)) {
                anyChanged = true;
                PrefsResult::FicheMaj maj;
                maj.no = int(i);
                maj.nomFich = f.CP_NomFich().toString();
                maj.noFormDate = f.CP_NoFormDate;
                maj.type = f.CP_Type().toString();
                maj.rapport = f.CP_Rapport().toString();
                // A record never written (its first write failed) is not the job's: its file is
                // made under its name, never replacing another, by its next close or the quit,
                // which write it with the new values.
                if (!f.NomFichDisque().isEmpty()) {
                    QString raison;
                    const SauvResult r = app.SauvTxt(
                        writer, Store::CreerTxtFiche(f, in.tabDateNaiss), in.settings.DossBdD,
                        f.NomFichDisque().toString(), QString(), false, false, &raison);
                    maj.ecrite = r != SauvResult::NotWritten;
                    if (maj.ecrite) {
                        maj.dateModif = DateHeure::Maintenant();
                    } else {
                        res->nonEcrits.Ajouter(in.settings.DossBdD, f.NomFichDisque().toString(),
                                               raison);
                    }
                }
                AppliquerMaj(appliquees[i], maj);
                res->majs.append(std::move(maj));
            }
        }
        if (Fncts::ArretUrg.load()) {
            if (in.settings.Sfx)
                Fncts::PlayT(QStringLiteral("Coup_de_freins"), true);
            restantes =
                ChgtPrefs::FichesRestantes(in.fiches, i + 1, in.noFiche, taches, nouveauFormat);
            break;
        }
    }

    if (restantes > 0)
        ch.PostAndWait(MakeRequest(ThrCode::Message, 0, ChgtPrefs::TexteArret(restantes, taches)));

    if (!res->nonEcrits.isEmpty())
        ch.PostAndWait(MakeRequest(ThrCode::Message, 0, res->nonEcrits.Texte()));

    if (anyChanged) {
        res->lues = std::move(in.fiches);
        res->appliquees = std::move(appliquees);
    }

    int answer = 0;
    if (taches.dossierChange) {
        ThrRequest change;
        change.ThrNo = ThrCode::FolderChange;
        change.ThrPt2 = taches.nouveauDossier;
        // The records go into the index before the folder changes: those whose write failed are
        // then written again, or listed among what would be lost, with the rest of the old
        // folder's unsaved data, instead of leaving with its index.
        change.payload = std::exchange(res, {});
        answer = ch.PostAndWait(std::move(change));
    }

    ThrRequest last;
    last.ThrNo = ThrCode::CommandWord;
    if (answer != 0) {
        last.ThrPt1 = ThrMot::ToutRelancer;
        last.ThrPn1 = answer;
    } else if (anyChanged) {
        last.ThrPt1 = ThrMot::InitFiltrRefaireListe;
        last.ThrPn1 = ThrSuite::LaisserEvnts;
    } else {
        last.ThrPt1 = ThrMot::NePasRefaireListe;
        last.ThrPn1 = 0;
    }
    if (res)
        last.payload = std::move(res);
    return last;
}

void AppliquerMaj(Fiche &f, const PrefsResult::FicheMaj &m)
{
    f.CP_NoFormDate = m.noFormDate;
    f.setCP_Type(m.type);
    f.setCP_Rapport(m.rapport);
    f.EcritureEchouee = !m.ecrite;
    if (m.ecrite)
        f.CP_DateModif = m.dateModif;
}

void ApplyPrefsResult(BaseDonnees &bd, const PrefsResult &res,
                      const std::function<void(const QList<int> &)> &changed)
{
    QList<int> nos;
    nos.reserve(res.majs.size());
    for (const PrefsResult::FicheMaj &m : res.majs) {
        if (m.no < 0 || m.no >= bd.Fiches.size() || bd.Fiches.at(m.no).CP_NomFich() != m.nomFich) {
            Fncts::ErrorReport(
                QStringLiteral("ApplyPrefsResult\nNoFiche = %1, '%2'").arg(m.no).arg(m.nomFich));
            continue;
        }
        AppliquerMaj(bd.Fiches[m.no], m);
        nos.append(m.no);
    }
    if (changed && !nos.isEmpty())
        changed(nos);
}

void InstallerPrefsResult(BaseDonnees &bd, std::shared_ptr<PrefsResult> res,
                          const std::function<void(const QList<int> &)> &changed)
{
    if (!res)
        return;
    if (!res->majs.isEmpty() && !res->lues.isEmpty() && bd.Fiches.isSharedWith(res->lues)) {
        QList<int> nos;
        nos.reserve(res->majs.size());
        for (const PrefsResult::FicheMaj &m : std::as_const(res->majs))
            nos.append(m.no);
        // The old array, shared with the snapshot, is freed on the disposal thread: the snapshot
        // let go of first, so that the array goes last, a few thousand records at a time.
        QList<Fiche> anciennes = std::exchange(bd.Fiches, std::exchange(res->appliquees, {}));
        Disposal::Later(std::exchange(res->lues, {}));
        Disposal::Later(std::move(res));
        Disposal::Later(std::move(anciennes));
        if (changed)
            changed(nos);
        return;
    }
    // Something wrote the index meanwhile: the updates go into it here. The snapshot is let go
    // of first, so that writing the index never copies it.
    Disposal::Later(std::exchange(res->lues, {}));
    Disposal::Later(std::exchange(res->appliquees, {}));
    ApplyPrefsResult(bd, *res, changed);
    Disposal::Later(std::move(res));
}

// ---- on the main thread: starting the job, and its last request -------------------------

void RequestExecutor::ExecPrefsResult(ThrRequest &req)
{
    if (auto *prefs = req.Payload<std::shared_ptr<PrefsResult>>(); prefs && *prefs)
        InstallerPrefsResult(Base(), std::exchange(*prefs, {}),
                             [this](const QList<int> &nos) { target_.RecordsChanged(nos); });
}

bool RequestExecutor::StartPrefsChange(const QString &taskOld, const QString &taskNew, int noFiche,
                                       std::shared_ptr<const SafeWriter> writer)
{
    PrefsJobInput in;
    in.taskOld = taskOld;
    in.taskNew = taskNew;
    in.noFiche = noFiche;
    in.fiches = Base().Fiches;
    in.tabDateNaiss = Base().TabDateNaiss;
    in.settings = app_;
    in.writer = std::move(writer);
    // The snapshot goes with the job, which prepares the index as it becomes on its own thread;
    // the main thread only swaps it in (InstallerPrefsResult).
    return Start(JobKind::Prefs, [in = std::move(in)](RequestChannel &ch) mutable {
        return RunPrefsJob(std::move(in), ch);
    });
}
