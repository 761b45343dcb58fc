#pragma once
// A small reader of vCard files (versions 2.1, 3.0 and 4.0) and the address book made of a
// folder of them.
//
// The reader takes what the import needs and passes over the rest (photos, keys, unknown
// properties). It unfolds continued lines (a line that begins with a blank or a TAB continues
// the one before, on bytes, so a character cut by the fold is whole again), joins the soft line
// breaks of quoted-printable values, reads the parameters (TYPE=, PREF=, CHARSET=, ENCODING=,
// quoted values, the bare types of 2.1 files), decodes the value (quoted-printable, then the
// named charset; without one UTF-8, or Windows-1252 when the bytes are not UTF-8) and undoes
// the backslash escapes. It never fails: a line it cannot read is passed over.
//
// The folder: every sub-folder is a group named after it, holding the contacts of its vCard
// files; every name a contact's CATEGORIES gives is a group holding that contact too (merged
// with the sub-folder of the same name). Files directly in the folder belong only to their
// categories' groups. Groups come in the order of the sub-folders' names, then of the
// categories as first met; contacts in the order of the files' names, then of the file.

#include "import/addressbook.h"

#include <QByteArray>

namespace VCard {

struct Card
{
    Contact contact;
    QStringList categories;
};

// The cards of one vCard file's bytes, in file order.
QList<Card> Parse(const QByteArray &data);

} // namespace VCard

class VCardFolderAddressBook : public AddressBook
{
public:
    explicit VCardFolderAddressBook(QString folder) : folder_(std::move(folder)) {}
    QList<ContactGroup> Groups() const override;

private:
    QString folder_;
};
