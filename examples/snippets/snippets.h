/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_SNIPPETS_H
#define KELMOUSERSQT_SNIPPETS_H

// The examples of the API reference, each a whole function of a tool that
// uses one class, which a class page shows from its "//! [name]" line to the
// next; the tests call them and check what they give.

#include <QPixmap>
#include <QString>
#include <QStringList>

#if QT_VERSION_MAJOR >= 6
#include <KelmoUsersQt6/GroupInfo>
#include <KelmoUsersQt6/GroupListModel>
#include <KelmoUsersQt6/GroupSelectDialog>
#include <KelmoUsersQt6/LimitsParser>
#include <KelmoUsersQt6/PasswordHasher>
#include <KelmoUsersQt6/SessionLimits>
#include <KelmoUsersQt6/UserIconDialog>
#include <KelmoUsersQt6/UserInfo>
#include <KelmoUsersQt6/UserListModel>
#include <KelmoUsersQt6/UserSelectDialog>
#include <KelmoUsersQt6/UserUtils>
#else
#include <KelmoUsersQt/GroupInfo>
#include <KelmoUsersQt/GroupListModel>
#include <KelmoUsersQt/GroupSelectDialog>
#include <KelmoUsersQt/LimitsParser>
#include <KelmoUsersQt/PasswordHasher>
#include <KelmoUsersQt/SessionLimits>
#include <KelmoUsersQt/UserIconDialog>
#include <KelmoUsersQt/UserInfo>
#include <KelmoUsersQt/UserListModel>
#include <KelmoUsersQt/UserSelectDialog>
#include <KelmoUsersQt/UserUtils>
#endif

class QLineEdit;
class QSpinBox;
class QTreeView;
class QWidget;

namespace Snippets
{
// userinfo.cpp
QString describeAccount(const QString &name);

// groupinfo.cpp
QStringList ordinaryGroupsOf(const QString &userName);

// userlistmodel.cpp
QTreeView *createAccountList(QWidget *parent);

// grouplistmodel.cpp
QTreeView *createGroupsOfAccount(const QString &userName, QWidget *parent);

// userselectdialog.cpp
QStringList chooseMembers(const QString &groupName, const QStringList &currentMembers, QWidget *parent);
QStringList chooseMembersAmongAll(const QString &groupName, const QString &newMember, QWidget *parent);
QString chooseOwner(const QString &currentOwner, QWidget *parent);

// groupselectdialog.cpp
QString chooseGroup(QWidget *parent);
QStringList chooseGroupsWith(const QStringList &groups, const QString &required, QWidget *parent);
QString choosePrimaryGroup(const QString &currentGroup, QWidget *parent);

// usericondialog.cpp
QPixmap choosePicture(const QPixmap &current, QWidget *parent);

// userutils.cpp
QLineEdit *createUserNameEdit(QWidget *parent);
QString hashNewPassword(const QString &password);

// passwordhasher.cpp
QString hashAsPasswdDoes(const QString &password);
bool loginNeedsNewPassword(const QString &storedHash);

// limitsparser.cpp
QString describeLimit(const UserInfo &user, const QString &item);
QSpinBox *createLimitSpinBox(const QString &item, QWidget *parent);
QStringList linesOfDomain(const QString &domain);

// sessionlimits.cpp
SessionLimits::Value openFilesInSession(const QString &userName);
SessionLimits sessionLimitsOfConf(const UserInfo &user, const QString &confFile);
QString describeValue(const SessionLimits::Value &value);
QStringList describeSession(const QString &userName);
QString describeChroot(const SessionLimits &limits);
QStringList describeIgnoredLines(const SessionLimits &limits);
}

#endif
