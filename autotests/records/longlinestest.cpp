/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// However long a line of the account files, listing them reads it a few
// times, not once for every KiB of it. libc's fgetgrent() and fgetpwent()
// read the line again after each KiB that their buffer grows by, and keep
// the grown buffer for the rest of the process: only the first listing of a
// process pays. So each listing runs first thing in a process of its own,
// which reports how many bytes it read through read() (rchar of
// /proc/self/io): a count, not a time, and the same under every checker.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "systemfixture.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const char usersOption[] = "--list-users";
const char groupsOption[] = "--list-groups";
const int crowdSize = 100000;
const int mebibyte = 1024 * 1024;
// A few reads of each line, with room to spare; the quadratic reads of a
// line of n bytes come to about n / 2 KiB times its size, 400 times for
// the lines below.
const int readsPerByte = 32;

// The bytes this process has read through read() so far, or -1.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    static const QRegularExpression rchar(QStringLiteral("^rchar: (\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = rchar.match(QString::fromLatin1(io.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The child's side: one listing, then "<bytes read> <records> <longest>" on
// standard output, the longest being the most members of a group or the
// longest GECOS field.
int reportListing(const char *option)
{
    const qint64 before = bytesRead();
    int records = 0;
    int longest = 0;
    if (std::strcmp(option, usersOption) == 0) {
        const QList<UserInfo> users = UserInfo::getUsers();
        records = users.size();
        for (const UserInfo &user : users) {
            longest = std::max(longest, int(user.gecos().size()));
        }
    } else {
        const QList<GroupInfo> groups = GroupInfo::getGroups();
        records = groups.size();
        for (const GroupInfo &group : groups) {
            longest = std::max(longest, int(group.users().size()));
        }
    }
    const qint64 after = bytesRead();
    if (before < 0 || after < 0) {
        std::fprintf(stderr, "cannot read /proc/self/io\n");
        return 1;
    }
    std::printf("%lld %d %d\n", after - before, records, longest);
    return 0;
}

QByteArray crowdGroupLine()
{
    QByteArrayList members;
    members.reserve(crowdSize);
    for (int i = 1; i <= crowdSize; ++i) {
        members.append('m' + QByteArray::number(i).rightJustified(6, '0'));
    }
    return "crowd:x:2000:" + members.join(',') + ",alice\n";
}
}

class LongLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstListingReadsLinesAFewTimes_data();
    void firstListingReadsLinesAFewTimes();
};

void LongLinesTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void LongLinesTest::init()
{
    QVERIFY(SystemFixture::reset());
}

void LongLinesTest::firstListingReadsLinesAFewTimes_data()
{
    QTest::addColumn<QByteArray>("passwdFile");
    QTest::addColumn<QByteArray>("groupFile");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("longest");

    const QByteArray passwd("root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000:Alice:/home/alice:/bin/sh\n");
    const QByteArray group("root:x:0:\nalice:x:1000:\n");
    const QByteArray wordyPasswd = passwd + "wordy:x:1001:1000:" + QByteArray(mebibyte, 'w') + ":/home/wordy:/bin/sh\n";
    const QString users = QString::fromLatin1(usersOption);
    const QString groups = QString::fromLatin1(groupsOption);

    QTest::newRow("groups, a group of 100000 members") << passwd << QByteArray(group + crowdGroupLine()) << groups << 3 << crowdSize + 1;
    // The primary members come from the passwd file.
    QTest::newRow("groups, a GECOS field of 1 MiB") << wordyPasswd << group << groups << 2 << 2;
    QTest::newRow("users, a GECOS field of 1 MiB") << wordyPasswd << group << users << 3 << mebibyte;
}

void LongLinesTest::firstListingReadsLinesAFewTimes()
{
    QFETCH(QByteArray, passwdFile);
    QFETCH(QByteArray, groupFile);
    QFETCH(QString, option);
    QFETCH(int, records);
    QFETCH(int, longest);
    QVERIFY(SystemFixture::writePasswd(passwdFile));
    QVERIFY(SystemFixture::writeGroup(groupFile));

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {option});
    // Far above the tenth of a second it takes; before, a group of a
    // million members took a minute.
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    const QList<QByteArray> report = child.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(report.size(), 3);
    QCOMPARE(report.at(1).toInt(), records);
    QCOMPARE(report.at(2).toInt(), longest);

    const qint64 filesSize = passwdFile.size() + groupFile.size();
    const qint64 bytes = report.at(0).toLongLong();
    QVERIFY2(bytes <= readsPerByte * filesSize,
             qPrintable(QStringLiteral("read %1 bytes of files of %2 bytes, %3 times over").arg(bytes).arg(filesSize).arg(double(bytes) / filesSize, 0, 'f', 1)));
}

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], usersOption) == 0 || std::strcmp(argv[1], groupsOption) == 0)) {
        return reportListing(argv[1]);
    }
    QCoreApplication app(argc, argv);
    LongLinesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "longlinestest.moc"
