/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Tools are built against these headers and loaded with whatever
// libkelmo-users-qt.so.1 the system has, so the layout of the value classes
// and the set of exported operations must not drift.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/limitsparser.h>
#include <KelmoUsersQt/passwordhasher.h>
#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "tooloutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <type_traits>

namespace
{
struct GroupInfoLayout {
    QString name;
    QStringList users;
    unsigned int gid;
};

struct UserInfoLayout {
    QString name;
    QString gecos;
    QString home;
    QString shell;
    QList<GroupInfo> groups;
    GroupInfoLayout primaryGroup;
    unsigned int uid;
    unsigned int gid;
    bool kelmoAdmin;
};

template<typename Record, typename Layout>
constexpr bool sameLayout()
{
    return sizeof(Record) == sizeof(Layout) && alignof(Record) == alignof(Layout) && !std::is_polymorphic_v<Record>;
}

// For the Qt classes: the same base, and nothing beside their own members.
template<typename Object, typename Layout>
constexpr bool sameObjectLayout()
{
    return sizeof(Object) == sizeof(Layout) && alignof(Object) == alignof(Layout);
}

static_assert(sameLayout<GroupInfo, GroupInfoLayout>(), "GroupInfo must hold exactly name, users and gid");
static_assert(sameLayout<UserInfo, UserInfoLayout>(), "UserInfo must hold exactly its nine fields");

struct UserListModelLayout : QAbstractTableModel {
    QList<UserInfo> users;
    QList<UserInfo> filteredUsers;
    QSet<QString> selectedNames;
    UserListModel::Filter filter;
    QIcon userIcon;
    QIcon systemUserIcon;
    GroupInfo group;
    bool selectable;
    QString newUserName;
};
static_assert(sameObjectLayout<UserListModel, UserListModelLayout>(), "UserListModel must hold exactly its nine members");

struct GroupListModelLayout : QAbstractTableModel {
    QList<GroupInfo> groups;
    QList<GroupInfo> filteredGroups;
    QSet<QString> selectedNames;
    GroupInfo primaryGroup;
    QString primaryGroupName;
    QIcon systemGroupIcon;
    QIcon groupIcon;
    GroupListModel::Filter filter;
    bool selectable;
    QString newGroupName;
};
static_assert(sameObjectLayout<GroupListModel, GroupListModelLayout>(), "GroupListModel must hold exactly its ten members");

struct UserIconDialogLayout : QDialog {
    void *ui;
    void *iconWidget;
};
static_assert(sameObjectLayout<UserIconDialog, UserIconDialogLayout>(), "UserIconDialog must hold exactly ui and m_iconWidget");

// Both selection dialogs: form, model, proxy, activated name, mode.
struct SelectDialogLayout : QDialog {
    void *ui;
    void *model;
    void *proxyModel;
    QString activatedName;
    bool singleSelectionMode;
};
static_assert(sameObjectLayout<UserSelectDialog, SelectDialogLayout>(), "UserSelectDialog must hold exactly its five members");
static_assert(sameObjectLayout<GroupSelectDialog, SelectDialogLayout>(), "GroupSelectDialog must hold exactly its five members");

struct FieldDescriptorLayout {
    int minValue;
    int maxValue;
    int valueType;
    bool hardFlag;
    QString defaultType;
    QString description;
};

struct LimitsFieldLayout {
    QString domain;
    QString type;
    QString item;
    QVariant value;
    int valueType;
};

struct LimitsParserLayout {
    QList<LimitsField> fields;
};

static_assert(sameLayout<FieldDescriptor, FieldDescriptorLayout>(), "FieldDescriptor must hold exactly its six fields");
static_assert(sameLayout<LimitsField, LimitsFieldLayout>(), "LimitsField must hold exactly its five fields");
static_assert(sameLayout<LimitsParser, LimitsParserLayout>(), "LimitsParser must hold exactly its list of lines");

// Everything else lies behind the pointer, where it may grow.
struct PasswordHasherLayout {
    void *d;
};
static_assert(sameLayout<PasswordHasher, PasswordHasherLayout>(), "PasswordHasher must hold exactly its d-pointer");

// Every file of the given suffix in the ABI data directory and in its
// directory for this Qt version (qt5/ or qt6/, for the signatures that the
// two spell differently), one signature or name per line; each subsystem
// keeps its own file.
QStringList signatureLines(const QString &suffix)
{
    const QDir shared(QStringLiteral(KELMO_ABI_DATA_DIR));
    const QDir ofThisQt(shared.filePath(QStringLiteral("qt%1").arg(QT_VERSION_MAJOR)));
    if (!ofThisQt.exists()) {
        qFatal("no %s for the signatures of this Qt version", qPrintable(ofThisQt.path()));
    }
    QStringList paths;
    for (const QDir &dir : {shared, ofThisQt}) {
        for (const QString &fileName : dir.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name)) {
            paths.append(dir.filePath(fileName));
        }
    }
    if (paths.isEmpty()) {
        qFatal("no %s files in %s", qPrintable(suffix), KELMO_ABI_DATA_DIR);
    }
    QStringList lines;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qFatal("cannot read %s", qPrintable(file.fileName()));
        }
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
                lines.append(line);
            }
        }
    }
    return lines;
}

}

class AbiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void soname();
    void exported_data();
    void exported();
    void hidden_data();
    void hidden();

private:
    QStringList m_definedSymbols;
};

void AbiTest::initTestCase()
{
    // Only code symbols count: T for text, W for inline functions that one
    // translation unit happened to emit out of line.
    const QString table = toolOutput(QStringLiteral("nm"), {QStringLiteral("-DC"), QStringLiteral("--defined-only"), QStringLiteral(KELMO_LIBRARY_FILE)});
    for (const QString &line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 3) {
            m_definedSymbols.append(fields.mid(2).join(QLatin1Char(' ')));
        }
    }
    QVERIFY(!m_definedSymbols.isEmpty());
}

void AbiTest::soname()
{
    const QString dynamic = toolOutput(QStringLiteral("objdump"), {QStringLiteral("-p"), QStringLiteral(KELMO_LIBRARY_FILE)});
    // The Qt 6 library lives beside the Qt 5 one under a name of its own.
    const QString soname = QT_VERSION_MAJOR == 5 ? QStringLiteral("libkelmo-users-qt\\.so\\.1") : QStringLiteral("libkelmo-users-qt6\\.so\\.1");
    QVERIFY2(dynamic.contains(QRegularExpression(QStringLiteral("\\n\\s*SONAME\\s+%1\\n").arg(soname))), qPrintable(dynamic));
}

void AbiTest::exported_data()
{
    QTest::addColumn<QString>("signature");
    for (const QString &signature : signatureLines(QStringLiteral(".exported"))) {
        QTest::newRow(qPrintable(signature)) << signature;
    }
}

void AbiTest::exported()
{
    QFETCH(QString, signature);
    QVERIFY2(m_definedSymbols.contains(signature), "not exported from the library");
}

void AbiTest::hidden_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : signatureLines(QStringLiteral(".hidden"))) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

void AbiTest::hidden()
{
    QFETCH(QString, name);
    // A member, or the vtable, typeinfo or thunk of a class; not a longer
    // name that merely contains it (createUserNameValidator is public).
    const QRegularExpression ofName(QStringLiteral("(^|\\bfor |\\bto )%1(::|\\(|$)").arg(QRegularExpression::escape(name)));
    for (const QString &symbol : std::as_const(m_definedSymbols)) {
        QVERIFY2(!ofName.match(symbol).hasMatch(), qPrintable(symbol));
    }
}

QTEST_GUILESS_MAIN(AbiTest)

#include "abitest.moc"
