#pragma once
// The brands window's list (WinMarques, winmarques.h).

#include <QPointer>
#include <QTreeWidget>

namespace Brands {

// The list: a flat tree (rows move by dragging, never into one another), whose name editor can
// be ended from outside so that OK sees the name cleaned.
class ListeMarques : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListeMarques(QWidget *parent = nullptr);
    // Ends the name edit under way, keeping what was typed (its cleaning runs).
    void FinirEdition();
    // The editor of the edit under way, or null.
    QWidget *EditeurOuvert() const;

private:
    friend class DelegueMarques;
    QPointer<QWidget> m_editeur;
};

} // namespace Brands
