/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "accountselection.h"
#include "ui_userselectdialog.h"

#include <KLocalizedString>

#include <QSortFilterProxyModel>
#include <QTreeView>

// Lets the user pick users from a filterable list built for a group, and reports them by name. The
// selection mode decides the source: the names selected in the UserListModel, or the one user in
// the view's current row. View indexes belong to the sorting proxy and pass through mapToSource()
// before the model sees them, while lookups by name start from the model and hand the proxy along.
// The callbacks reach the model through the dialog when they run, so it is created before they are
// registered.
UserSelectDialog::UserSelectDialog(const GroupInfo &group, const QStringList &selectedNames, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UserSelectDialog)
    , m_model(nullptr)
    , m_proxyModel(nullptr)
    , m_singleSelectionMode(false)
{
    // Comes first, since the lines below use the widgets it creates. It also connects slots named
    // on_<object>_<signal>, so the double-click handler's name has to match the tree view's object
    // name.
    ui->setupUi(this);

    ui->userFilterComboBox->addItem(i18nc("filter", "All"), UserListModel::All);
    ui->userFilterComboBox->addItem(i18nc("filter", "Ordinary"), UserListModel::Ordinary);
    ui->userFilterComboBox->addItem(i18nc("filter", "System"), UserListModel::System);
    ui->userFilterComboBox->addItem(i18nc("filter", "Administrators"), UserListModel::Administrators);
    ui->userFilterComboBox->addItem(i18nc("filter", "Selected"), UserListModel::Selected);
    ui->userFilterComboBox->addItem(i18nc("filter", "Unselected"), UserListModel::Unselected);

    m_model = new UserListModel(group, selectedNames, this);
    m_proxyModel = new QSortFilterProxyModel(this);
    AccountSelection::connectForm(this,
                                  {ui->userFilterComboBox, ui->filterLineEdit, ui->usersTreeView},
                                  m_model,
                                  m_proxyModel,
                                  m_model->filter(),
                                  [this](int filter) {
                                      // The cast checks nothing, so the number has to be one of
                                      // the enum values stored with the entries above.
                                      m_model->setFilter(UserListModel::Filter(filter));
                                  });
    AccountSelection::followFilter(ui->userFilterComboBox, m_model, [this] {
        // Asks the model at the time of the call instead of keeping a copy, as callers can change
        // the filter through model().
        return int(m_model->filter());
    });
    AccountSelection::lookUpTypedNames(this, ui->filterLineEdit, [this](const QString &name) {
        m_model->findOrAddUser(name);
    });
}

UserSelectDialog::UserSelectDialog(QWidget *parent)
    : UserSelectDialog(GroupInfo(), QStringList(), parent)
{
}

UserSelectDialog::~UserSelectDialog()
{
    delete ui;
}

void UserSelectDialog::setSingleSelectionMode(bool singleSelectionMode)
{
    m_singleSelectionMode = singleSelectionMode;
    // Selecting in the model and answering from the current row exclude each other, so both are
    // switched together here.
    m_model->setSelectable(!singleSelectionMode);
}

bool UserSelectDialog::singleSelectionMode() const
{
    return m_singleSelectionMode;
}

QString UserSelectDialog::activatedUserName() const
{
    return m_activatedUserName;
}

QString UserSelectDialog::selectedUserName() const
{
    if (m_singleSelectionMode) {
        const QModelIndex current = m_proxyModel->mapToSource(ui->usersTreeView->currentIndex());
        const UserInfo *user = m_model->user(current);
        // The model gives a null pointer where there is no user to read, and that becomes a null
        // name.
        return user ? user->name() : QString();
    }
    return m_model->selectedUserNames().value(0);
}

// In single-selection mode the list has exactly one element, so a caller has to test the name and
// not the length of the list.
QStringList UserSelectDialog::selectedUserNames() const
{
    if (m_singleSelectionMode) {
        // One name even when no row is current: a null one.
        return {selectedUserName()};
    }
    return m_model->selectedUserNames();
}

void UserSelectDialog::on_usersTreeView_doubleClicked(const QModelIndex &index)
{
    // The clicked index is the proxy's; used unmapped, its row could name another user once the
    // list is sorted or filtered.
    AccountSelection::activate(this, m_model->user(m_proxyModel->mapToSource(index)), m_activatedUserName);
}

UserListModel *UserSelectDialog::model() const
{
    return m_model;
}

QTreeView *UserSelectDialog::view() const
{
    return ui->usersTreeView;
}

QString UserSelectDialog::currentUserName() const
{
    const UserInfo *record = m_model->user(m_proxyModel->mapToSource(ui->usersTreeView->currentIndex()));
    return record ? record->name() : QString();
}

bool UserSelectDialog::setCurrentUserName(const QString &name)
{
    // An empty name stands for no row at all, and makeCurrent() gets an invalid index instead of a
    // lookup result.
    if (name.isEmpty()) {
        return AccountSelection::makeCurrent(ui->usersTreeView, m_proxyModel, QModelIndex());
    }
    const QModelIndex source = m_model->findUser(name);
    // The validity test comes first so that an unknown name fails here and is not taken for the
    // empty-name case above, which passes an invalid index on purpose.
    return source.isValid() && AccountSelection::makeCurrent(ui->usersTreeView, m_proxyModel, source);
}
