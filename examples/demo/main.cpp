/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// kelmo-users-demo: what a tool built on the library shows of this
// machine's accounts, groups and limits. It reads only.

#include "groupstab.h"
#include "mainwindow.h"
#include "newaccounttab.h"
#include "picturetab.h"
#include "screenshots.h"
#include "userstab.h"

#include <KLocalizedString>

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTextStream>

namespace
{
// Runs the demo window with optional choices from the command line. main() parses them, shows the
// window and waits for its loaded() signal; selectRecords() then picks the group and the account.
// If a screenshot directory was given, saveScreenshots() writes the tabs and its result becomes
// the exit code; otherwise the window stays open.
struct Options {
    QString screenshotDirectory;
    QString userName;
    QString groupName;
};

Options parseOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(i18nc("@info:shell", "Shows the accounts, groups and limits of this machine, as a tool built on the library sees them."));
    parser.addHelpOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         i18nc("@info:shell", "Saves a picture of each tab in <directory> and quits."),
                                         i18nc("@info:shell value name", "directory"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  i18nc("@info:shell", "Selects the account <name> (the first one shown by default)."),
                                  i18nc("@info:shell value name", "name"));
    const QCommandLineOption group(QStringLiteral("group"),
                                   i18nc("@info:shell", "Selects the group <name> (the first one shown by default)."),
                                   i18nc("@info:shell value name", "name"));
    parser.addOptions({screenshots, user, group});
    // Ends the process itself after printing the help or on an unknown option, so the return below
    // sees only valid arguments.
    parser.process(app);
    // The order must match the fields of Options: all three are strings, so a swap would still
    // compile. An option not given yields an empty string, which the callers take as no choice.
    return {parser.value(screenshots), parser.value(user), parser.value(group)};
}

// With no names given, the first account and group shown stay selected.
bool selectRecords(MainWindow &window, const Options &options, QTextStream &err)
{
    // The group first: the limits tab then shows the account's values.
    const bool groupFound =
        window.groupsTab()->selectGroup(options.groupName) && (options.groupName.isEmpty() || window.groupsTab()->currentGroup().name() == options.groupName);
    // A true result may stand for another row than the one asked for, so a given name is also
    // compared with the current record. An empty name accepts whichever account is current.
    const bool userFound =
        window.usersTab()->selectUser(options.userName) && (options.userName.isEmpty() || window.usersTab()->currentUser().name() == options.userName);
    if (!groupFound) {
        err << i18nc("@info:shell", "No group %1 to select", options.groupName) << '\n';
    }
    if (!userFound) {
        err << i18nc("@info:shell", "No account %1 to select", options.userName) << '\n';
    }
    // Both messages are written before this, so two wrong names are reported in one run.
    return groupFound && userFound;
}

int saveScreenshots(MainWindow &window, const Options &options)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Both tabs are filled before saving, so that their pictures have something to show.
    window.newAccountTab()->fillExample();
    // Without stock faces the account's initial stays, which is content too.
    window.pictureTab()->showRandomFace();
    QString error;
    const QStringList paths = Screenshots::saveTabs(&window, window.tabWidget(), options.screenshotDirectory, error);
    // Paths go to standard output even when an error follows, which keeps them apart from the
    // messages on standard error.
    for (const QString &path : paths) {
        out << path << '\n';
    }
    if (!error.isEmpty()) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before parseOptions(), whose help texts are already translated.
    KLocalizedString::setApplicationDomain(TRANSLATION_DOMAIN);
    QApplication::setApplicationName(QStringLiteral("kelmo-users-demo"));
    const Options options = parseOptions(app);

    MainWindow window;
    window.show();
    // Connecting after the window has started its loader is early enough: the end of the worker
    // thread reaches the GUI thread as a queued call, which waits for exec() below. The captured
    // references stay valid because both objects outlive exec().
    QObject::connect(&window, &MainWindow::loaded, &app, [&window, &options] {
        QTextStream err(stderr);
        const bool selected = selectRecords(window, options, err);
        if (!options.screenshotDirectory.isEmpty()) {
            // A record that was not found gives exit code 1 and no pictures, rather than pictures
            // of another record.
            QApplication::exit(selected ? saveScreenshots(window, options) : 1);
        }
    });
    return app.exec();
}
