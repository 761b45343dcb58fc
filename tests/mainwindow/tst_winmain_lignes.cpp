// The record list follows what the session tells of a store, with no other window installed: a
// stored record's row shows it again (a record the list did not show gets a row), a stored
// turnover table's record shows its new totals in the turnover columns.
#include "winmain_fixture.h"

#include "donnees.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "store/chiaff.h"
#include "store/rows.h"

#include <functional>

namespace tst_winmain_lignes {

using namespace wmtest;

namespace {

class LignesTest : public WinMainTest
{
protected:
    const FicheListModel *Modele() const { return m_win->ListboxFichCP->ficheModel(); }
};

TEST_F(LignesTest, AStoredRecordOrTurnoverTableUpdatesItsListRow)
{
    WinMain &w = DemarrerAvec({QStringLiteral("Alpha"), QStringLiteral("Bravo")});
    ASSERT_EQ(Lignes(), 2);
    Session &s = w.Sess();
    struct Cas
    {
        const char *quoi;
        // Changes the index and tells it as the session does; answers the record changed.
        std::function<int()> stocker;
        int lignes;        // rows of the list after
        int colonne;       // a cell of the record's row that shows the change
        QString texte;     // what it shows (empty: the turnover totals of the record)
        bool selectionnee; // the record's row is then the one selected
    };
    const Cas cas[] = {
        {"a stored record shown in the list",
         [&] {
             const int no = No(QStringLiteral("Bravo"));
             testsupport::Donnees(s).Fiches[no].setCPEtsVille(QStringLiteral("\tLyon"));
             Q_EMIT s.Avis().ficheEnregistree(no);
             return no;
         },
         2, Store::ColVille, QStringLiteral("Lyon"), false},
        {"a stored record the list did not show",
         [&] {
             testsupport::Donnees(s).Fiches.append(FicheDe(QStringLiteral("Zephyr")));
             const int no = int(w.Bd().Fiches.size()) - 1;
             Q_EMIT s.Avis().ficheEnregistree(no);
             return no;
         },
         3, Store::ColNomEts, QStringLiteral("Zephyr"), true},
        {"a stored turnover table",
         [&] {
             const int no = No(QStringLiteral("Alpha"));
             testsupport::Donnees(s).Fiches[no].setCP_ChiAff(
                 QStringLiteral("%1-2\t12 500\t7 000\r%1\t1\t2").arg(w.AnneeCAlist()));
             Q_EMIT s.Avis().chiAffEnregistre(no);
             return no;
         },
         3, Store::ColCAN, QString(), true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        const int no = c.stocker();
        ASSERT_EQ(Lignes(), c.lignes);
        const int row = Modele()->rowOfRecord(no);
        ASSERT_GE(row, 0);
        if (!c.texte.isEmpty()) {
            EXPECT_EQ(Modele()->cell(row, c.colonne), c.texte);
        } else {
            const QStringList ca = Store::RetCAdeuxAns(w.Bd().Fiches.at(no).CP_ChiAff(),
                                                       w.AnneeCAlist(), theApp().MasqValNul)
                                       .split(u'\t');
            ASSERT_EQ(ca.size(), 2);
            EXPECT_FALSE(ca.at(0).isEmpty());
            EXPECT_EQ(Modele()->cell(row, Store::ColCAN), ca.at(0));
            EXPECT_EQ(Modele()->cell(row, Store::ColCAN1), ca.at(1));
        }
        if (c.selectionnee) {
            EXPECT_EQ(w.ListboxFichCP->listIndex(), row);
        }
    }
}

} // namespace

} // namespace tst_winmain_lignes
