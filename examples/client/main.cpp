/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Prints every account and every group of this machine, as the library sees
// them. It only reads.

#include <QCoreApplication>
#include <QTextStream>

// A tool built with Qt 6 takes the Qt 6 library, whose headers have a
// directory of their own.
#if QT_VERSION_MAJOR >= 6
#include <KelmoUsersQt6/GroupInfo>
#include <KelmoUsersQt6/UserInfo>
#else
#include <KelmoUsersQt/GroupInfo>
#include <KelmoUsersQt/UserInfo>
#endif

namespace
{
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

void printUsers(QTextStream &out)
{
    const QList<UserInfo> users = UserInfo::getUsers();
    out << "Accounts (" << users.size() << ")\n";
    for (const UserInfo &user : users) {
        out << "  " << user.name() << "\n"
            << "    uid " << user.uid() << ", gid " << user.gid() << ", system " << yesNo(user.isSystem()) << ", administrator " << yesNo(user.isKelmoAdmin())
            << "\n"
            << "    home " << user.home() << ", shell " << user.shell() << "\n"
            << "    groups " << user.groupNames().join(QStringLiteral(", ")) << "\n";
    }
}

void printGroups(QTextStream &out)
{
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    out << "Groups (" << groups.size() << ")\n";
    for (const GroupInfo &group : groups) {
        out << "  " << group.name() << "\n"
            << "    gid " << group.gid() << ", system " << yesNo(group.isSystem()) << "\n"
            << "    members " << group.users().join(QStringLiteral(", ")) << "\n";
    }
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    printUsers(out);
    out << "\n";
    printGroups(out);
    return 0;
}
