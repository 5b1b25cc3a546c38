/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A tool may list every account on a worker thread, as the demo does, while
// its GUI thread looks single accounts up. Each thread must get exactly what
// it gets alone: the lookups of one must not write into the entries that
// the other is reading. Run in the -DKELMO_SANITIZE=ON build, or one with
// -fsanitize=thread, to see the races themselves rather than their results.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "accountgenerator.h"
#include "recordtesthelpers.h"
#include "systemfixture.h"

#include <QHash>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace
{
// Enough rounds that the lookups overlap every step of an enumeration many
// times over; a round of either kind takes a few milliseconds.
const int enumerationRounds = 40;

const AccountGenerator &database()
{
    static const AccountGenerator generator(60, 12, 3, AccountGenerator::SpreadPrimaryGroups);
    return generator;
}

// What the lookups of one account give on a thread of their own.
struct AccountLookups {
    QString byName;
    QString byUid;
    QString group;
    QString groupByGid;
    bool primary = false;
};

AccountLookups lookUp(const QString &name, unsigned int uid, const QString &groupName)
{
    AccountLookups found;
    const UserInfo user = UserInfo::getUser(name);
    found.byName = describe(user);
    found.byUid = describe(UserInfo::getUser(uid));
    const GroupInfo group = GroupInfo::getGroup(groupName);
    found.group = describe(group);
    found.groupByGid = describe(GroupInfo::getGroup(group.gid()));
    found.primary = group.isPrimaryOf(name);
    return found;
}

bool operator==(const AccountLookups &left, const AccountLookups &right)
{
    return left.byName == right.byName && left.byUid == right.byUid && left.group == right.group && left.groupByGid == right.groupByGid
        && left.primary == right.primary;
}
}

class ConcurrentLookupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void lookupsBesideAnEnumeration_data();
    void lookupsBesideAnEnumeration();
};

void ConcurrentLookupsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    QVERIFY(database().install());
}

void ConcurrentLookupsTest::lookupsBesideAnEnumeration_data()
{
    QTest::addColumn<bool>("listUsers");

    QTest::newRow("every account") << true;
    QTest::newRow("every group") << false;
}

void ConcurrentLookupsTest::lookupsBesideAnEnumeration()
{
    QFETCH(bool, listUsers);
    const AccountGenerator &generator = database();
    const auto enumerate = [listUsers] {
        return listUsers ? describe(UserInfo::getUsers()) : describe(GroupInfo::getGroups());
    };

    // Each thread's answers on its own first.
    const QStringList listed = enumerate();
    QCOMPARE(listed.size(), listUsers ? generator.accountCount() : generator.allGroupNames().size());
    QList<AccountLookups> expected;
    for (int account = 0; account < generator.accountCount(); ++account) {
        expected.append(lookUp(generator.userName(account), generator.uid(account), generator.primaryGroupName(account)));
    }

    std::atomic<bool> enumerating{true};
    int wrongListings = 0;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int round = 0; round < enumerationRounds; ++round) {
            if (enumerate() != listed) {
                ++wrongListings;
            }
        }
        enumerating = false;
    }));
    worker->start();
    QStringList wrongLookups;
    do {
        for (int account = 0; account < generator.accountCount(); ++account) {
            if (!(lookUp(generator.userName(account), generator.uid(account), generator.primaryGroupName(account)) == expected.at(account))) {
                wrongLookups.append(generator.userName(account));
            }
        }
    } while (enumerating);
    QVERIFY(worker->wait());

    QCOMPARE(wrongListings, 0);
    QCOMPARE(wrongLookups, QStringList());
}

QTEST_GUILESS_MAIN(ConcurrentLookupsTest)

#include "concurrentlookupstest.moc"
