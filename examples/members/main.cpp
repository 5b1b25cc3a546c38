/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// kelmo-group-members GROUP [--tick USER]... [--current USER] [--accept]
//
// Lets the person at the screen choose the members of GROUP, then prints
// them and what pam_limits will set for the account of the current row.
// The tool only reads: a real one would write /etc/group itself.
//
// --tick ticks accounts before the dialog opens, --current opens it on an
// account's row, --accept accepts it as soon as it is shown (for scripts).

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#if QT_VERSION_MAJOR >= 6
#include <KelmoUsersQt6/GroupInfo>
#include <KelmoUsersQt6/SessionLimits>
#include <KelmoUsersQt6/UserInfo>
#include <KelmoUsersQt6/UserListModel>
#include <KelmoUsersQt6/UserSelectDialog>
#else
#include <KelmoUsersQt/GroupInfo>
#include <KelmoUsersQt/SessionLimits>
#include <KelmoUsersQt/UserInfo>
#include <KelmoUsersQt/UserListModel>
#include <KelmoUsersQt/UserSelectDialog>
#endif

namespace
{
QtMessageHandler defaultHandler = nullptr;

// Where the administrators' group kelmo-admin is missing, the library warns
// once for every account record it builds, in the default category: the
// tool drops those and keeps its own warnings and everything else.
void dropRecordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("UserInfo: ")) || message.startsWith(QLatin1String("GroupInfo: ")))) {
        return;
    }
    defaultHandler(type, context, message);
}

void printLimits(QTextStream &out, const QString &userName)
{
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(userName));
    if (!limits.isValid()) {
        out << "Limits: " << limits.errorString() << "\n";
        return;
    }
    // In the units of limits.conf, translated: "1024 KB", "10 Minutes", "unlimited".
    for (const char *name : {"nofile", "fsize", "cpu", "nice"}) {
        const QString item = QString::fromLatin1(name);
        out << "  " << item << ": " << SessionLimits::valueText(item, limits.soft(item)) << " / " << SessionLimits::valueText(item, limits.hard(item))
            << "\n";
    }
    out << "  priority: " << SessionLimits::settingText(QStringLiteral("priority"), limits.priority()) << "\n";
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(dropRecordWarnings);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("group"), QStringLiteral("The group whose members are chosen."));
    const QCommandLineOption tick(QStringLiteral("tick"), QStringLiteral("Tick <user> before the dialog opens."), QStringLiteral("user"));
    const QCommandLineOption current(QStringLiteral("current"), QStringLiteral("Open the dialog on the row of <user>."), QStringLiteral("user"));
    const QCommandLineOption accept(QStringLiteral("accept"), QStringLiteral("Accept the dialog as soon as it is shown."));
    parser.addOptions({tick, current, accept});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    const GroupInfo group = GroupInfo::getGroup(parser.positionalArguments().constFirst());
    if (group.isEmpty()) {
        err << "kelmo-group-members: no group " << parser.positionalArguments().constFirst() << "\n";
        return 1;
    }

    UserSelectDialog dialog(group, group.users());
    // The rows show ordinary accounts at first; a member may be a system one.
    dialog.model()->setFilter(UserListModel::All);
    for (const QString &name : parser.values(tick)) {
        dialog.model()->setSelectedUserName(name, true);
    }
    if (parser.isSet(current) && !dialog.setCurrentUserName(parser.value(current))) {
        err << "kelmo-group-members: no account " << parser.value(current) << "\n";
        return 1;
    }
    // The "System" column says what the filter no longer does; the UID stays.
    dialog.view()->setColumnHidden(UserListModel::SystemColumn, true);
    if (parser.isSet(accept)) {
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return 0;
    }

    out << "Members of " << group.name() << ": " << dialog.selectedUserNames().join(QStringLiteral(", ")) << "\n";
    const QString currentName = dialog.currentUserName();
    if (!currentName.isEmpty()) {
        out << "Limits of " << currentName << " in a session:\n";
        printLimits(out, currentName);
    }
    return 0;
}
