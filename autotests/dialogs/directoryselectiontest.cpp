/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// Both selection dialogs on a site whose other accounts live in a
// directory: nothing of what the tool hands in is lost, and an account or
// group that only the directory holds can be picked by typing its name.
// The directory is the name service source of the tests, after the files.

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/groupselectdialog.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include "directoryfixture.h"
#include "selectdialogkind.h"
#include "selectdialogtesthelpers.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace
{
struct OpenUserDialog : OpenSelectDialog<UserSelectDialog, UserListModel> {
    explicit OpenUserDialog(UserSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("userFilterComboBox"), QStringLiteral("usersTreeView"))
    {
    }
};

struct OpenGroupDialog : OpenSelectDialog<GroupSelectDialog, GroupListModel> {
    explicit OpenGroupDialog(GroupSelectDialog *dialog)
        : OpenSelectDialog(dialog, QStringLiteral("groupFilterComboBox"), QStringLiteral("groupsTreeView"))
    {
    }
};

// The directory lookup by name that picking a typed name of @p kind makes.
QString nameLookup(DialogKind kind, const QString &name)
{
    return (kind == DialogKind::Users ? QStringLiteral("getpwnam ") : QStringLiteral("getgrnam ")) + name;
}

// The lookups by name of @p kind that reached the directory, in order.
QStringList nameLookups(const DirectoryFixture &directory, DialogKind kind)
{
    const QString prefix = nameLookup(kind, QString());
    QStringList found;
    for (const QString &lookup : directory.lookups()) {
        if (lookup.startsWith(prefix)) {
            found.append(lookup.mid(prefix.size()));
        }
    }
    return found;
}

void pressOk(QDialogButtonBox *buttonBox)
{
    QTest::mouseClick(buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
}
}

class DirectorySelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void localGroupAcceptedUntouched();
    void unticking();
    void directoryGroup_data();
    void directoryGroup();
    void groupsOfADirectoryAccount();
    void typedName_data();
    void typedName();
    void oneLookupWhenTypingPauses_data();
    void oneLookupWhenTypingPauses();
    void typedNameInSingleSelectionMode_data();
    void typedNameInSingleSelectionMode();

private:
    std::unique_ptr<DirectoryFixture> m_directory;
};

void DirectorySelectionTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void DirectorySelectionTest::init()
{
    m_directory = std::make_unique<DirectoryFixture>();
    QVERIFY(m_directory->loadDirectorySite());
}

void DirectorySelectionTest::cleanupTestCase()
{
    letSearchFieldAnimationsEnd();
}

void DirectorySelectionTest::localGroupAcceptedUntouched()
{
    // Two local and three directory members: before, the result was the
    // two local ones, and a tool writing it back dropped the other three.
    const GroupInfo docker = GroupInfo::getGroup(QStringLiteral("docker"));
    OpenUserDialog open(new UserSelectDialog(docker, docker.users()));
    QCOMPARE(shownNames(open.view), names("alice bob carol dana dave dora"));
    QCOMPARE(shownCheckStates(open.view),
             (QVariantList{int(Qt::Checked), int(Qt::Checked), int(Qt::Unchecked), int(Qt::Checked), int(Qt::Checked), int(Qt::Checked)}));
    pressOk(open.buttonBox);
    QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(open.dialog->selectedUserNames(), names("alice bob dana dave dora"));
    delete open.dialog;
}

void DirectorySelectionTest::unticking()
{
    const GroupInfo docker = GroupInfo::getGroup(QStringLiteral("docker"));
    OpenUserDialog open(new UserSelectDialog(docker, docker.users()));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("dave")));
    QVERIFY(clickCheckBox(open.view, QStringLiteral("bob")));
    QCOMPARE(open.dialog->selectedUserNames(), names("alice dana dora"));
    // The row stays, to be ticked again.
    QVERIFY(clickCheckBox(open.view, QStringLiteral("dave")));
    QCOMPARE(open.dialog->selectedUserNames(), names("alice dana dave dora"));
    delete open.dialog;
}

void DirectorySelectionTest::directoryGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("locked");
    QTest::addColumn<QStringList>("result");

    // dana and erin have "dirstaff" as primary group, as dave does, whom it
    // does not list.
    QTest::newRow("directory group") << QStringLiteral("dirstaff") << names("alice bob carol dana erin") << names("dana erin") << names("alice dana erin");
    // carol in the files and dora in the directory have "devs" as primary group.
    QTest::newRow("local group of a directory primary member")
        << QStringLiteral("devs") << names("alice bob carol dana dora") << names("carol dora") << names("bob carol dana dora");
}

void DirectorySelectionTest::directoryGroup()
{
    QFETCH(QString, group);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, locked);
    QFETCH(QStringList, result);

    const GroupInfo record = GroupInfo::getGroup(group);
    OpenUserDialog open(new UserSelectDialog(record, record.users()));
    QCOMPARE(shownNames(open.view), shown);
    QStringList lockedShown;
    for (const QString &name : shown) {
        if (open.proxy->flags(shownIndex(open.view, name)) == Qt::NoItemFlags) {
            lockedShown.append(name);
        }
    }
    QCOMPARE(lockedShown, locked);
    pressOk(open.buttonBox);
    QCOMPARE(open.dialog->selectedUserNames(), result);
    delete open.dialog;
}

void DirectorySelectionTest::groupsOfADirectoryAccount()
{
    // Before, the dialog showed and returned the two local groups alone.
    const UserInfo dana = UserInfo::getUser(QStringLiteral("dana"));
    OpenGroupDialog open(new GroupSelectDialog(dana.primaryGroup().name(), dana.groupNames()));
    QCOMPARE(shownNames(open.view), names("alice bob devs dirdev dirops dirstaff docker kelmo-admin nogroup root"));
    QCOMPARE(open.proxy->flags(shownIndex(open.view, QStringLiteral("dirstaff"))), Qt::NoItemFlags);
    pressOk(open.buttonBox);
    QCOMPARE(open.dialog->selectedGroupNames(), names("dirstaff devs dirdev dirops docker"));
    delete open.dialog;
}

void DirectorySelectionTest::typedName_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("lookedUp");

    newRow(DialogKind::Users, "directory account") << QStringLiteral("erin") << names("erin") << true;
    newRow(DialogKind::Users, "no source knows it") << QStringLiteral("nosuch") << QStringList() << true;
    newRow(DialogKind::Users, "part of a name") << QStringLiteral("da") << QStringList() << true;
    // A row has it already: nothing to ask.
    newRow(DialogKind::Users, "local account") << QStringLiteral("carol") << names("carol") << false;
    newRow(DialogKind::Groups, "directory group") << QStringLiteral("dirops") << names("dirops") << true;
    newRow(DialogKind::Groups, "no source knows it") << QStringLiteral("nosuch") << QStringList() << true;
    newRow(DialogKind::Groups, "local group") << QStringLiteral("docker") << names("docker") << false;
}

void DirectorySelectionTest::typedName()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(bool, lookedUp);

    OpenDialog open(kind);
    m_directory->clearLookups();
    QTest::keyClicks(open.lineEdit, typed);
    if (lookedUp) {
        QTRY_COMPARE(nameLookups(*m_directory, kind), QStringList{typed});
    } else {
        // Long past the pause: the lookup would have come.
        QTest::qWait(1000);
        QCOMPARE(nameLookups(*m_directory, kind), QStringList());
    }
    QCOMPARE(shownNames(open.view), shown);
    if (shown.isEmpty()) {
        return;
    }
    // Ticked as any other row, and in the result.
    QVERIFY(clickCheckBox(open.view, typed));
    QCOMPARE(open.selectedNames(), QStringList{typed});
    // Cleared, the search shows the row among the others, still ticked.
    open.lineEdit->clear();
    QVERIFY(shownNames(open.view).contains(typed));
    QCOMPARE(shownIndex(open.view, typed).data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
}

void DirectorySelectionTest::oneLookupWhenTypingPauses_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("typed");

    newRow(DialogKind::Users, "directory account") << QStringLiteral("erin");
    newRow(DialogKind::Groups, "directory group") << QStringLiteral("dirdev");
}

void DirectorySelectionTest::oneLookupWhenTypingPauses()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, typed);

    OpenDialog open(kind);
    m_directory->clearLookups();
    // Keystroke after keystroke, each searching the rows at once, with no
    // pause between them: the name is looked up once, whole, when the
    // typing stops, and none of its beginnings.
    QTest::keyClicks(open.lineEdit, typed);
    QCOMPARE(shownNames(open.view), QStringList());
    QCOMPARE(nameLookups(*m_directory, kind), QStringList());
    QTRY_COMPARE(shownNames(open.view), QStringList{typed});
    QCOMPARE(nameLookups(*m_directory, kind), QStringList{typed});

    // Typing on looks the longer text up; going back to the name finds
    // its row without asking again.
    m_directory->clearLookups();
    QTest::keyClicks(open.lineEdit, QStringLiteral("xy"));
    QTRY_COMPARE(nameLookups(*m_directory, kind), QStringList{typed + QStringLiteral("xy")});
    QTest::keyClick(open.lineEdit, Qt::Key_Backspace);
    QTest::keyClick(open.lineEdit, Qt::Key_Backspace);
    QCOMPARE(shownNames(open.view), QStringList{typed});
    QTest::qWait(1000);
    QCOMPARE(nameLookups(*m_directory, kind), QStringList{typed + QStringLiteral("xy")});
}

void DirectorySelectionTest::typedNameInSingleSelectionMode_data()
{
    addKindRows();
}

void DirectorySelectionTest::typedNameInSingleSelectionMode()
{
    QFETCH(DialogKind, kind);
    const QString typed = kind == DialogKind::Users ? QStringLiteral("dave") : QStringLiteral("dirstaff");

    OpenDialog open(kind);
    open.setSingleSelectionMode(true);
    QTest::keyClicks(open.lineEdit, typed);
    QTRY_COMPARE(shownNames(open.view), QStringList{typed});
    QVERIFY(clickRow(open.view, typed));
    QCOMPARE(open.selectedName(), typed);
    QVERIFY(doubleClickRow(open.view, typed));
    QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(open.activatedName(), typed);
}

QTEST_MAIN(DirectorySelectionTest)

#include "directoryselectiontest.moc"
