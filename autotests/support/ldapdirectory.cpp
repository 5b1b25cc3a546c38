/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "ldapdirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// Keep these in sync with autotests/support/ldapdirectory.
const unsigned int firstUid = 100000;
const unsigned int primaryGidNumber = 200000;
const unsigned int bigGidNumber = 210000;
const unsigned int mixedGidNumber = 210001;
const int groupSpan = 5;
const int bigGroupLimit = 5000;

int sizeFromEnvironment(const char *name, int fallback)
{
    // An unset variable and one that isn't a whole number both leave ok false and give the
    // fallback; a zero or negative number is passed on as it is.
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}
}

bool LdapDirectory::isRunning()
{
    return notRunningReason().isEmpty();
}

QString LdapDirectory::notRunningReason()
{
    // Asked first, so that outside the fixture the reason given is the fixture's own and not a
    // missing directory.
    if (!SystemFixture::isActive()) {
        return SystemFixture::inactiveReason();
    }
    // KELMO_DIRECTORY alone may be taken away by a program that chooses its
    // name services itself (askDirectory()).
    if (qEnvironmentVariableIsEmpty("KELMO_DIRECTORY_STATE") || !QFileInfo(qEnvironmentVariable("KELMO_DIRECTORY_CONTROL")).isExecutable()) {
        return QStringLiteral("no directory beside this test: it must run under nsrun --directory (kelmo_add_tests(... DIRECTORY))");
    }
    return QString();
}

int LdapDirectory::userCount()
{
    return sizeFromEnvironment("KELMO_DIRECTORY_USERS", 200);
}

int LdapDirectory::groupCount()
{
    return sizeFromEnvironment("KELMO_DIRECTORY_GROUPS", 20);
}

int LdapDirectory::bigGroupSize()
{
    // groupsOf() relies on the same limit: 200 users are all members, while of 20000 only the
    // first 5000 are.
    return qMin(userCount(), bigGroupLimit);
}

QString LdapDirectory::user(int i)
{
    return QStringLiteral("duser%1").arg(i);
}

unsigned int LdapDirectory::uid(int i)
{
    return firstUid + unsigned(i);
}

QString LdapDirectory::group(int j)
{
    return QStringLiteral("dgroup%1").arg(j);
}

unsigned int LdapDirectory::gid(int j)
{
    // Stays clear of bigGid() only while j is below 10000, since gid(10000) would be 210000 too.
    return primaryGidNumber + unsigned(j);
}

QString LdapDirectory::primaryGroup()
{
    return QStringLiteral("dusers");
}

unsigned int LdapDirectory::primaryGid()
{
    return primaryGidNumber;
}

QString LdapDirectory::bigGroup()
{
    return QStringLiteral("dbig");
}

unsigned int LdapDirectory::bigGid()
{
    return bigGidNumber;
}

QString LdapDirectory::mixedGroup()
{
    return QStringLiteral("dmixed");
}

unsigned int LdapDirectory::mixedGid()
{
    return mixedGidNumber;
}

QStringList LdapDirectory::mixedGroupMembers()
{
    QStringList members{QStringLiteral("alice"), QStringLiteral("bob")};
    // In a directory of two users the list ends with duser2, as a member without a record would be
    // wrong here.
    for (int i = 1; i <= 3 && i <= userCount(); ++i) {
        members.append(user(i));
    }
    return members;
}

QStringList LdapDirectory::groupsOf(int i)
{
    QStringList groups;
    // The reverse of "group(j) lists user(j) to user(j + 4)", cut off at both ends. With 20
    // groups, user 3 gets groups 1 to 3, user 7 gets 3 to 7, user 22 gets 18 to 20, and user 25
    // gets none. The number must lie between 1 and userCount(), which isn't checked.
    for (int j = qMax(1, i - groupSpan + 1); j <= i && j <= groupCount(); ++j) {
        groups.append(group(j));
    }
    if (i <= bigGroupSize()) {
        groups.append(bigGroup());
    }
    if (i <= 3) {
        groups.append(mixedGroup());
    }
    return groups;
}

bool LdapDirectory::restartSssd(Cache cache)
{
    QStringList arguments{QStringLiteral("restart-sssd")};
    if (cache == ColdCache) {
        arguments.append(QStringLiteral("--cold"));
    }
    QProcess control;
    control.setProcessChannelMode(QProcess::ForwardedChannels);
    control.start(qEnvironmentVariable("KELMO_DIRECTORY_CONTROL"), arguments);
    // The wait comes first because it is also false for a program that never started, whose exit
    // status and code would tell nothing. The limit is two minutes.
    if (!control.waitForFinished(120000) || control.exitStatus() != QProcess::NormalExit || control.exitCode() != 0) {
        qWarning("LdapDirectory: sssd did not start again (%s)", qPrintable(control.errorString()));
        return false;
    }
    return true;
}

QStringList LdapDirectory::command(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    // Error messages go to the test's own stderr, so they can't be mistaken for lines of the
    // answer.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    const int status = process.exitCode();
    if (ok) {
        *ok = finished && (status == 0 || status == 2);
    }
    // The output is returned whatever the status was, so an empty list means "not found" only
    // where ok is true. Skipping empty parts drops the one after the final newline.
    return QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool LdapDirectory::askDirectory(bool on)
{
    // Starts from the default content, not from the file as it stands, so repeated calls don't
    // build on each other. sss is first taken out and then put back if wanted, which gives the
    // same result whether or not the default names it. The spacing must match exactly: replace()
    // leaves any other line unchanged without a word.
    QByteArray content = SystemFixture::defaultContent(SystemFixture::NsswitchConf);
    content.replace("passwd:         files sss\n", "passwd:         files\n").replace("group:          files sss\n", "group:          files\n");
    if (on) {
        content.replace("passwd:         files\n", "passwd:         files sss\n").replace("group:          files\n", "group:          files sss\n");
    }
    if (!SystemFixture::write(SystemFixture::NsswitchConf, content)) {
        return false;
    }
    // glibc compares the times and size; two writes of one size within a
    // tick of the clock would look the same to it.
    static time_t distinctTime = 1000000000;
    // Access and modification time get the same value, because braced initialisers are evaluated
    // from left to right: the first call sets both to 1000000001, the next to 1000000002. This
    // must follow the write, which would otherwise stamp the file with the current time.
    const timespec times[2] = {{++distinctTime, 0}, {distinctTime, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(SystemFixture::path(SystemFixture::NsswitchConf)).constData(), times, 0) == 0;
}
