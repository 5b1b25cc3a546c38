/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Listing every account looks up each account's groups by GID and by name.
// Where glibc asks "/etc/group" first, the listing answers those lookups
// from one reading of the file and asks glibc only for what the file does
// not hold; anywhere else another source may answer differently, and every
// group must be asked of glibc. This program counts glibc's lookups: its
// own getgrgid_r() and getgrnam_r(), exported, come before libc's for the
// library.

#include <KelmoUsersQt/userinfo.h>

#include "accountgenerator.h"
#include "nextdefinition.h"
#include "systemfixture.h"
#include "warningcapture.h"

#include <QTest>

#include <dlfcn.h>
#include <grp.h>

#include <cstring>

namespace
{
int gidLookups = 0;
int nameLookups = 0;

// Name service modules make lookups of their own; only the library's count.
bool calledByLibrary(const void *returnAddress)
{
    Dl_info caller;
    return dladdr(returnAddress, &caller) != 0 && caller.dli_fname && std::strstr(caller.dli_fname, "libkelmo-users-qt");
}

const int accounts = 40;
const int everyGroup = -1;
}

extern "C" Q_DECL_EXPORT int getgrgid_r(gid_t gid, struct group *entry, char *buffer, size_t size, struct group **found)
{
    static const auto next = nextDefinition<int (*)(gid_t, struct group *, char *, size_t, struct group **)>("getgrgid_r");
    if (calledByLibrary(__builtin_return_address(0))) {
        ++gidLookups;
    }
    return next(gid, entry, buffer, size, found);
}

extern "C" Q_DECL_EXPORT int getgrnam_r(const char *name, struct group *entry, char *buffer, size_t size, struct group **found)
{
    static const auto next = nextDefinition<int (*)(const char *, struct group *, char *, size_t, struct group **)>("getgrnam_r");
    if (calledByLibrary(__builtin_return_address(0))) {
        ++nameLookups;
    }
    return next(name, entry, buffer, size, found);
}

class EnumerationLookupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void asksLibcOnlyWhereItMust_data();
    void asksLibcOnlyWhereItMust();
};

void EnumerationLookupsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void EnumerationLookupsTest::init()
{
    QVERIFY(SystemFixture::reset());
}

void EnumerationLookupsTest::asksLibcOnlyWhereItMust_data()
{
    QTest::addColumn<QByteArray>("nsswitch");
    QTest::addColumn<QByteArray>("extraAccount");
    QTest::addColumn<bool>("groupReadable");
    // The lookups glibc must answer, everyGroup for each group once.
    QTest::addColumn<int>("expectedGidLookups");
    QTest::addColumn<int>("expectedNameLookups");

    const QByteArray files = "passwd: files\ngroup: files systemd\n";
    const QByteArray none;
    QTest::newRow("files first") << files << none << true << 0 << 0;
    // The file holds no group 7777, nor the empty name that the missing
    // group leaves: glibc may find them elsewhere.
    QTest::newRow("files first, a GID the file lacks") << files << QByteArray("stray:x:5000:7777::/:/bin/sh\n") << true << 1 << 1;
    // Every account's primary GID, then the empty name and "kelmo-admin".
    QTest::newRow("files first, group file unreadable") << files << none << false << accounts << 2;
    QTest::newRow("systemd first") << QByteArray("passwd: files\ngroup: systemd files\n") << none << true << everyGroup << everyGroup;
    QTest::newRow("files merged with systemd") << QByteArray("passwd: files\ngroup: files [SUCCESS=merge] systemd\n") << none << true << everyGroup
                                               << everyGroup;
    QTest::newRow("compat") << QByteArray("passwd: files\ngroup: compat\n") << none << true << everyGroup << everyGroup;
    // A last line without its newline is never parsed by glibc.
    QTest::newRow("files first, then systemd first on a last line without its newline")
        << QByteArray("passwd: files\ngroup: files systemd\ngroup: systemd files") << none << true << 0 << 0;
    QTest::newRow("systemd first, then files first on a last line without its newline")
        << QByteArray("passwd: files\ngroup: systemd files\ngroup: files") << none << true << everyGroup << everyGroup;
}

void EnumerationLookupsTest::asksLibcOnlyWhereItMust()
{
    QFETCH(QByteArray, nsswitch);
    QFETCH(QByteArray, extraAccount);
    QFETCH(bool, groupReadable);
    QFETCH(int, expectedGidLookups);
    QFETCH(int, expectedNameLookups);

    const AccountGenerator generator(accounts, 4, 2, AccountGenerator::OwnPrimaryGroups);
    QVERIFY(SystemFixture::writePasswd(generator.passwd() + extraAccount));
    QVERIFY(SystemFixture::writeGroup(generator.group()));
    QVERIFY(SystemFixture::setReadable(SystemFixture::Group, groupReadable));
    QVERIFY(SystemFixture::write(SystemFixture::NsswitchConf, nsswitch));

    WarningCapture capture;
    gidLookups = 0;
    nameLookups = 0;
    const QList<UserInfo> users = UserInfo::getUsers();
    QCOMPARE(users.size(), accounts + (extraAccount.isEmpty() ? 0 : 1));
    // Each group once, by GID and by name, where glibc must be asked: the
    // listing still remembers what it answered.
    const int groups = generator.allGroupNames().size();
    QCOMPARE(gidLookups, expectedGidLookups == everyGroup ? groups : expectedGidLookups);
    QCOMPARE(nameLookups, expectedNameLookups == everyGroup ? groups : expectedNameLookups);
}

QTEST_GUILESS_MAIN(EnumerationLookupsTest)

#include "enumerationlookupstest.moc"
