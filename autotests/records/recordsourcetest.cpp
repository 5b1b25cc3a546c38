/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Whether a record stands in the local files or comes from another source
// of the name service, a directory here: the name service source of the
// tests after the files. Asking reads each file once, and again only once
// it has changed; this program counts the library's openings of the files
// with its own fopen(), exported, which comes before libc's.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "directoryfixture.h"
#include "nextdefinition.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QTest>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace
{
int passwdOpenings = 0;
int groupOpenings = 0;

bool calledByLibrary(const void *returnAddress)
{
    Dl_info caller;
    return dladdr(returnAddress, &caller) != 0 && caller.dli_fname && std::strstr(caller.dli_fname, "libkelmo-users-qt");
}
}

extern "C" Q_DECL_EXPORT FILE *fopen(const char *path, const char *mode)
{
    static const auto next = nextDefinition<FILE *(*)(const char *, const char *)>("fopen");
    if (calledByLibrary(__builtin_return_address(0))) {
        if (std::strcmp(path, "/etc/passwd") == 0) {
            ++passwdOpenings;
        } else if (std::strcmp(path, "/etc/group") == 0) {
            ++groupOpenings;
        }
    }
    return next(path, mode);
}

class RecordSourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void userSource_data();
    void userSource();
    void groupSource_data();
    void groupSource();
    void directoryRecords();
    void nameAndNumber();
    void oneReadingUntilTheFileChanges();
    void unreadableFile();

private:
    std::unique_ptr<DirectoryFixture> m_directory;
};

void RecordSourceTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void RecordSourceTest::init()
{
    m_directory = std::make_unique<DirectoryFixture>();
    QVERIFY(m_directory->loadDirectorySite());
}

void RecordSourceTest::userSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("local");

    QTest::newRow("local account") << QStringLiteral("alice") << true;
    QTest::newRow("local system account") << QStringLiteral("root") << true;
    QTest::newRow("directory account") << QStringLiteral("dana") << false;
    QTest::newRow("directory account of a local primary group") << QStringLiteral("dora") << false;
    QTest::newRow("no such account: the empty record") << QStringLiteral("nosuch") << false;
}

void RecordSourceTest::userSource()
{
    QFETCH(QString, name);
    QFETCH(bool, local);
    QCOMPARE(UserInfo::getUser(name).isLocal(), local);
}

void RecordSourceTest::groupSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("local");

    QTest::newRow("local group with directory members") << QStringLiteral("docker") << true;
    QTest::newRow("directory group") << QStringLiteral("dirstaff") << false;
    QTest::newRow("no such group: the empty record") << QStringLiteral("nosuch") << false;
}

void RecordSourceTest::groupSource()
{
    QFETCH(QString, name);
    QFETCH(bool, local);
    QCOMPARE(GroupInfo::getGroup(name).isLocal(), local);
}

void RecordSourceTest::directoryRecords()
{
    // The records of the directory are whole: groups through
    // getgrouplist(), the primary group found by its GID.
    const UserInfo dana = UserInfo::getUser(QStringLiteral("dana"));
    QCOMPARE(dana.uid(), 5001u);
    QCOMPARE(dana.primaryGroup().name(), QStringLiteral("dirstaff"));
    QCOMPARE(dana.groupNames(), names("dirstaff docker devs dirdev dirops"));
    QCOMPARE(UserInfo::getUser(5004u).name(), QStringLiteral("erin"));
    QCOMPARE(GroupInfo::getGroup(5011u).users(), names("dana dave"));
    // None of them is listed, as a directory without enumeration lists none.
    for (const UserInfo &user : UserInfo::getUsers()) {
        QVERIFY(user.isLocal());
    }
    for (const GroupInfo &group : GroupInfo::getGroups()) {
        QVERIFY(group.isLocal());
    }
    QVERIFY(!UserInfo().isLocal());
    QVERIFY(!GroupInfo().isLocal());
}

void RecordSourceTest::nameAndNumber()
{
    // A record stands in the file with its name and its number: once the
    // line has another UID, the record of the old one does not.
    const UserInfo alice = UserInfo::getUser(QStringLiteral("alice"));
    const GroupInfo docker = GroupInfo::getGroup(QStringLiteral("docker"));
    QVERIFY(alice.isLocal());
    QVERIFY(docker.isLocal());
    QByteArray passwd = testData(QStringLiteral("directory/passwd"));
    // Of another size: a file rewritten in place within one tick of the
    // file system's clock shows its change by its size alone.
    passwd.replace("alice:x:1000:", "alice:x:15000:");
    QVERIFY(SystemFixture::writePasswd(passwd));
    QByteArray group = testData(QStringLiteral("directory/group"));
    group.replace("docker:x:2000:", "docker:x:29000:");
    QVERIFY(SystemFixture::writeGroup(group));
    QVERIFY(!alice.isLocal());
    QVERIFY(UserInfo::getUser(QStringLiteral("alice")).isLocal());
    QVERIFY(!docker.isLocal());
    QVERIFY(GroupInfo::getGroup(QStringLiteral("docker")).isLocal());
}

void RecordSourceTest::oneReadingUntilTheFileChanges()
{
    const UserInfo dana = UserInfo::getUser(QStringLiteral("dana"));
    const UserInfo alice = UserInfo::getUser(QStringLiteral("alice"));
    const GroupInfo dirops = GroupInfo::getGroup(QStringLiteral("dirops"));
    QVERIFY(!dana.isLocal());
    QVERIFY(!dirops.isLocal());
    passwdOpenings = 0;
    groupOpenings = 0;
    for (int i = 0; i < 100; ++i) {
        QVERIFY(!dana.isLocal());
        QVERIFY(alice.isLocal());
        QVERIFY(!dirops.isLocal());
    }
    QCOMPARE(passwdOpenings, 0);
    QCOMPARE(groupOpenings, 0);

    // The account moves from the directory into the file.
    QVERIFY(SystemFixture::writePasswd(testData(QStringLiteral("directory/passwd")) + "dana:x:5001:5000::/home/dana:/bin/sh\n"));
    QVERIFY(dana.isLocal());
    QVERIFY(dana.isLocal());
    QCOMPARE(passwdOpenings, 1);
    QCOMPARE(groupOpenings, 0);
}

void RecordSourceTest::unreadableFile()
{
    const UserInfo alice = UserInfo::getUser(QStringLiteral("alice"));
    QVERIFY(alice.isLocal());
    // What cannot be read holds nothing, and says so at once.
    QVERIFY(SystemFixture::setReadable(SystemFixture::Passwd, false));
    QVERIFY(!alice.isLocal());
    QVERIFY(SystemFixture::setReadable(SystemFixture::Passwd, true));
    QVERIFY(alice.isLocal());
}

QTEST_GUILESS_MAIN(RecordSourceTest)

#include "recordsourcetest.moc"
