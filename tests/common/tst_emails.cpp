#include "common/emails.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace tst_emails {

TEST(SepEmailsVirg, NormalisesCommasAndTheBlanksBesideThem)
{
    // _ stands for one blank.
    const struct
    {
        QString list;
        QString plain;
        QString spaced;
    } cases[] = {
        {"a_,_b", "a,b", "a_,_b"},
        {"a,_b", "a,b", "a_,_b"},
        {"a_,b", "a,b", "a_,_b"},
        {"a__,__b", "a,b", "a_,_b"},
        {"a___,b", "a__,b", "a___,_b"},
        {"a,__b", "a,_b", "a_,__b"},
        {"a___,___b", "a_,_b", "a__,__b"},
        {"a,,,b", "a,b", "a_,_b"},
        {"a_,_,_b", "a,b", "a_,_b"},
        {",,a,,", "a", "a"},
        {"_a_,_b_", "_a,b_", "_a_,_b_"},
        {",", "", ""},
        {"a;b", "a;b", "a;b"},
        {"__a__b__", "__a__b__", "__a__b__"},
    };
    for (const auto &c : cases) {
        QString list = c.list, plain = c.plain, spaced = c.spaced;
        list.replace(u'_', u' ');
        plain.replace(u'_', u' ');
        spaced.replace(u'_', u' ');
        EXPECT_EQ(Fncts::SepEmailsVirg(list, false), plain) << qPrintable(c.list);
        EXPECT_EQ(Fncts::SepEmailsVirg(list, true), spaced) << qPrintable(c.list);
    }
}

TEST(ValidEmails, SingleAddresses)
{
    const struct
    {
        QString address;
        bool valid;
    } cases[] = {
        {"a@b.c", true},
        {"ab.cd@ef.gh", true},
        {"jean.dupont@exemple.fr", true},
        {"ab@cd", false},      // no dot after the "@"
        {"a.b@cd", false},     // the only dot stands before the "@"
        {"ab@cd.", false},     // ends with a dot
        {"ab.@cd.ef", false},  // dot just before the "@"
        {"ab@.cd.ef", false},  // dot just after the "@"
        {"ab@cd..ef", false},  // double dot
        {"a..b@cd.ef", false}, // double dot before the "@"
        {"a b@cd.ef", false},  // blank
        {"a\tb@cd.ef", false}, // TAB
        {"ab@cd.ef\r", false}, // CR
        {"ab@c\nd.ef", false}, // LF
        {QString("ab@cd.e") + QChar(u'\0') + "f", false},
        {"a@.b", false},     // 4 characters
        {"@bc.de", false},   // "@" first
        {"abc.de", false},   // no "@"
        {"a@b@c.de", false}, // two "@"
        {"a@b.c.d", true},
        // Characters outside the basic plane count as one each.
        {QString::fromUcs4(U"\U0001F600@b.c"), true},
        {QString::fromUcs4(U"a@\U0001F600.\U0001F600"), true},
        {QString::fromUcs4(U"\U0001F600@\U0001F600."), false},
        {QString::fromUcs4(U"\U0001F600.@b.c"), false},
        {"a;b@c.de", true},      // ";" itself breaks no rule
        {"a@b.c;d@e.fg", false}, // a list separated by ";" holds two "@"
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::ValidEmails(c.address), c.valid) << qPrintable(c.address);
}

TEST(ValidEmails, Lists)
{
    const struct
    {
        QString list;
        bool valid;
    } cases[] = {
        {"", false},
        {"     ", false},
        {",,,", false},
        {"a@b.cd,e@f.gh", true},
        {"a@b.cd , e@f.gh", true},
        {"a@b.cd ,e@f.gh", true},
        {"a@b.cd, e@f.gh", true},
        {",a@b.cd,,e@f.gh,", true},
        {"bad,e@f.gh", false},
        {"e@f.gh,bad", false},
        {"a@b.cd   ,e@f.gh", false}, // a third blank stays beside the first address
        {"a@b.cd,  e@f.gh", false},  // a second blank on a side without one on the other
        {" a@b.cd,e@f.gh", false},   // a blank before the first address
        {"a@b.cd,e@f.gh ", false},   // a blank after the last one
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::ValidEmails(c.list), c.valid) << qPrintable(c.list);
}

} // namespace tst_emails
