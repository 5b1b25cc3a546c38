/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_RECORDTESTHELPERS_H
#define KELMOUSERSQT_RECORDTESTHELPERS_H

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "systemfixture.h"
#include "testdata.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QTest>
#include <QVariant>

// QtTest tables hold records, and QCOMPARE prints the ones it compares.
Q_DECLARE_METATYPE(GroupInfo)

namespace QTest
{
template<>
inline char *toString(const GroupInfo &group)
{
    const QString text = QStringLiteral("GroupInfo(%1, %2, [%3])").arg(group.name()).arg(group.gid()).arg(group.users().join(QLatin1Char(',')));
    return qstrdup(text.toUtf8().constData());
}
}

/**
 * The columns and rows of systemRule() in the tests of both records: the
 * edges of the system range, 0 to 999 and then 65534 alone, with @p idName
 * "UID" or "GID" in the row names and @p nobodyName the record of 65534,
 * the one name the two databases of the fixture do not share there.
 */
inline void addSystemRuleRows(const char *idName, const QString &nobodyName)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned int>("id");
    QTest::addColumn<bool>("system");

    QTest::addRow("%s 0", idName) << QStringLiteral("root") << 0u << true;
    QTest::addRow("%s 999", idName) << QStringLiteral("sysmax") << 999u << true;
    QTest::addRow("%s 1000", idName) << QStringLiteral("first") << 1000u << false;
    QTest::addRow("%s 65534", idName) << nobodyName << 65534u << true;
    QTest::addRow("%s 65535", idName) << QStringLiteral("highest") << 65535u << false;
}

/**
 * What holds of an empty record of either kind, made so or the answer to a
 * lookup that failed: no name at all, id 0, and so a system record.
 */
template<typename Record>
void verifyEmptyRecord(const Record &record, unsigned int (Record::*id)() const)
{
    QVERIFY(record.isEmpty());
    QVERIFY(record.name().isNull());
    QCOMPARE((record.*id)(), 0u);
    QVERIFY(record.isSystem());
}

/**
 * The record that @p lookUp finds for @p key: by name where the key is a
 * string, by id otherwise, so that one table row serves either lookup.
 */
template<typename LookUp>
auto lookUpByKey(const QVariant &key, LookUp lookUp) -> decltype(lookUp(QString()))
{
    return key.userType() == QMetaType::QString ? lookUp(key.toString()) : lookUp(key.toUInt());
}

/// The names of @p records, in their order.
template<typename Record>
QStringList recordNames(const QList<Record> &records)
{
    QStringList names;
    for (const Record &record : records) {
        names.append(record.name());
    }
    return names;
}

/// Every field of @p group on one line.
inline QString describe(const GroupInfo &group)
{
    return QStringLiteral("%1:%2:[%3]").arg(group.name()).arg(group.gid()).arg(group.users().join(QLatin1Char(',')));
}

/**
 * Every field of @p user on one line, so that one comparison of two lists
 * shows the first record that differs and how.
 */
inline QString describe(const UserInfo &user)
{
    QStringList groups;
    for (const GroupInfo &group : user.groups()) {
        groups.append(describe(group));
    }
    return QStringLiteral("%1 uid %2 gid %3 gecos '%4' home '%5' shell '%6' admin %7 primary %8 groups %9")
        .arg(user.name())
        .arg(user.uid())
        .arg(user.gid())
        .arg(user.gecos(), user.home(), user.shell())
        .arg(user.isKelmoAdmin())
        .arg(describe(user.primaryGroup()), groups.join(QLatin1Char(' ')));
}

/// describe() of each record, in their order.
template<typename Record>
QStringList describe(const QList<Record> &records)
{
    QStringList lines;
    for (const Record &record : records) {
        lines.append(describe(record));
    }
    return lines;
}

/// The groups "j01" to "j20" of the fixture, which all list the account "joiner".
inline QStringList joinerGroupNames()
{
    QStringList names;
    for (int i = 1; i <= 20; ++i) {
        names.append(QStringLiteral("j%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    return names;
}

#endif
