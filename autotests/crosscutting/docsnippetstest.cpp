/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The examples that open the class pages of the API reference
// (examples/snippets/), run over a fixture of a few accounts: each gives
// what its page and its comments say, dialogs included, which a timer
// answers as the person at the screen would.

#include "snippets.h"
#include "systemfixture.h"
#include "testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <crypt.h>

#include <functional>

namespace
{
// The expected texts below are worked out from these lines and the group lines after them. alice
// (GID 1000) and carol (GID 1002) have primary groups of their own, while bob's GID 100 is the
// group "users". Changing a UID, a GID or the order of the lines changes the results of many
// tests.
const QByteArray fixturePasswd =
    "root:x:0:0:root:/root:/bin/sh\n"
    "alice:x:1000:1000:Alice:/home/alice:/bin/bash\n"
    "bob:x:1001:100:Bob:/home/bob:/bin/sh\n"
    "carol:x:1002:1002::/home/carol:/bin/sh\n";
// Primary membership shows only in the GID of the passwd lines: "alice" and "carol" name no
// members here, and "users" names alice but not bob. alice's administrator mark rests on the
// kelmo-admin line. The tests count "users" with GID 100 as a system group and the groups from GID
// 1000 on as ordinary.
const QByteArray fixtureGroup =
    "root:x:0:\n"
    "users:x:100:alice\n"
    "alice:x:1000:\n"
    "carol:x:1002:\n"
    "staff:x:2000:alice,carol\n"
    "kelmo-admin:x:3000:alice\n";

// What the person at the screen does once the next modal dialog is up:
// act on it, then press OK (or Cancel). A dialog still open afterwards is
// rejected, so that a failed step ends the test instead of hanging it.
void answerNextDialog(const std::function<void(QDialog *)> &act, bool accept)
{
    // The timer cannot fire before an event loop runs, which is the one that the dialog's exec()
    // starts. So this function must be called before the snippet that blocks in the dialog. It has
    // returned by the time the lambda runs, hence the captures by value.
    QTimer::singleShot(0, [act, accept] {
        // Without a modal dialog, or with a modal widget that is no QDialog, the cast gives null
        // and nothing is pressed. The test then fails on the snippet's result.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        // Tests that only press a button pass {} as the action, which makes an empty
        // std::function; calling that would throw.
        if (act) {
            act(dialog);
        }
        auto *buttonBox = dialog->findChild<QDialogButtonBox *>();
        // button() returns null if the box lacks that standard button. A missing or disabled
        // button is not clicked, so the dialog is still visible further down and gets rejected:
        // the snippet then sees a cancel even where accept is true.
        QPushButton *button = buttonBox ? buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        if (button && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // A click that accepted or rejected the dialog has already hidden it. Otherwise reject()
        // ends the nested event loop, without which the snippet would never return.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

// The row of @p name in the first column of a view of the dialog.
QModelIndex rowOf(QDialog *dialog, const QString &name)
{
    // The index returned belongs to the model that the view shows, so callers can hand it straight
    // back to the view or to that model. An invalid index means that there is no view, no model or
    // no such row.
    auto *view = dialog->findChild<QTreeView *>();
    if (!view || !view->model()) {
        return QModelIndex();
    }
    // The search runs from the top row down column 0, stops at the first hit and wants the whole
    // text, so "bob" does not find a longer name containing it. A row that a filter hides is not
    // in the view's model and is not found.
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
}
}

// Qt Test pairs each test slot with the _data slot of the same name and runs init() before every
// row. The _data slot itself runs ahead of init(), so it should not count on the fixture files;
// whatever a row needs on disk is written in the test body.
class DocSnippetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void describeAccount_data();
    void describeAccount();
    void ordinaryGroupsOf_data();
    void ordinaryGroupsOf();
    void accountListShowsSystemAccountsWithCheckBoxes();
    void groupsOfAccountLockPrimaryGroup();
    void chooseMembers_data();
    void chooseMembers();
    void chooseGroup_data();
    void chooseGroup();
    void chooseMembersAmongAll_data();
    void chooseMembersAmongAll();
    void chooseOwner_data();
    void chooseOwner();
    void chooseGroupsWith_data();
    void chooseGroupsWith();
    void choosePrimaryGroup_data();
    void choosePrimaryGroup();
    void choosePicture_data();
    void choosePicture();
    void userNameEdit_data();
    void userNameEdit();
    void hashNewPassword_data();
    void hashNewPassword();
    void hashAsPasswdDoes_data();
    void hashAsPasswdDoes();
    void loginNeedsNewPassword_data();
    void loginNeedsNewPassword();
    void describeLimit_data();
    void describeLimit();
    void limitSpinBox_data();
    void limitSpinBox();
    void linesOfDomainInReadingOrder();
    void openFilesInSession_data();
    void openFilesInSession();
    void confFileOnly();
    void describeValue_data();
    void describeValue();
    void describeSession();
    void describeChroot_data();
    void describeChroot();
    void describeIgnoredLines();
};

void DocSnippetsTest::initTestCase()
{
    // This runs once, before init() touches any file. If initTestCase() fails or skips, Qt Test
    // runs none of the tests.
    KELMO_REQUIRE_FIXTURE();
}

void DocSnippetsTest::init()
{
    // The reset has to come before the accounts are written. Tests leave their limits, PAM and
    // adduser files behind, and others count on their absence: the first row of hashAsPasswdDoes()
    // expects no PAM configuration. If one of these checks fails, Qt Test does not run the test
    // body for that row.
    QVERIFY(SystemFixture::reset());
    QVERIFY(SystemFixture::writePasswd(fixturePasswd));
    QVERIFY(SystemFixture::writeGroup(fixtureGroup));
}

void DocSnippetsTest::describeAccount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The primary group first, then the groups of /etc/group that list the account.
    QTest::newRow("administrator") << QStringLiteral("alice")
                                   << QStringLiteral("alice (UID 1000), home /home/alice, groups alice,users,staff,kelmo-admin, administrator");
    // bob belongs to "users" by his GID 100 alone, as its line does not name him. He is not in
    // kelmo-admin, so the text ends without the administrator part.
    QTest::newRow("primary group only") << QStringLiteral("bob") << QStringLiteral("bob (UID 1001), home /home/bob, groups users");
    QTest::newRow("no such account") << QStringLiteral("mallory") << QString();
}

void DocSnippetsTest::describeAccount()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // QString compares null and empty as equal, so for the unknown account this accepts either.
    QCOMPARE(Snippets::describeAccount(name), expected);
}

void DocSnippetsTest::ordinaryGroupsOf_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QStringList>("expected");

    // "alice" is a member of her group by its GID alone; "users" is a system group.
    QTest::newRow("primary and listed") << QStringLiteral("alice") << names("alice staff kelmo-admin");
    // bob's single group has GID 100 and counts as a system group, which leaves an empty list.
    QTest::newRow("system primary group") << QStringLiteral("bob") << QStringList();
    // GID 1002 gives "carol" and the line of "staff" names her. The primary group stands first and
    // the rest follow in the order of the group file, as in alice's row, where "staff" comes
    // before "kelmo-admin".
    QTest::newRow("primary and one listed") << QStringLiteral("carol") << names("carol staff");
}

void DocSnippetsTest::ordinaryGroupsOf()
{
    QFETCH(QString, userName);
    QFETCH(QStringList, expected);
    QCOMPARE(Snippets::ordinaryGroupsOf(userName), expected);
}

void DocSnippetsTest::accountListShowsSystemAccountsWithCheckBoxes()
{
    QWidget parent;
    QTreeView *view = Snippets::createAccountList(&parent);
    // The view belongs to the parent passed in, so the parent on the stack deletes it when the
    // test ends; the test must not delete it itself.
    QCOMPARE(view->parent(), &parent);
    auto *model = qobject_cast<UserListModel *>(view->model());
    QVERIFY(model);
    // All four accounts of the fixture are counted, root with UID 0 among them, so no filter hides
    // the system accounts.
    QCOMPARE(model->rowCount(), 4);
    const QModelIndex root = model->findUser(QStringLiteral("root"));
    QVERIFY(root.isValid());
    // The check state must be there and off at first. Ticking the box through setData() must then
    // show up in selectedUserNames(), which is how a caller reads the choice.
    QCOMPARE(model->data(root, Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    QVERIFY(model->setData(root, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model->selectedUserNames(), names("root"));
}

void DocSnippetsTest::groupsOfAccountLockPrimaryGroup()
{
    QWidget parent;
    QTreeView *view = Snippets::createGroupsOfAccount(QStringLiteral("alice"), &parent);
    auto *model = qobject_cast<GroupListModel *>(view->model());
    QVERIFY(model);
    // Ticked: every group of the account, the primary one first, shown or not.
    QCOMPARE(model->selectedGroupNames(), names("alice kelmo-admin staff users"));
    const QModelIndex primary = model->findGroup(QStringLiteral("alice"));
    QVERIFY(primary.isValid());
    // With no flags at all the row can be neither selected nor unticked, so the user cannot take
    // the account out of its primary group here.
    QCOMPARE(model->flags(primary), Qt::NoItemFlags);
    // "users" is among the selected names above and yet has no row, since it is a system group.
    // The selection is kept apart from the filter, so a hidden group is not lost from the result.
    QVERIFY(!model->findGroup(QStringLiteral("users")).isValid());
}

void DocSnippetsTest::chooseMembers_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("expected");

    // Accepting returns the names sorted. Cancelling returns the list as it was passed in, and
    // "carol alice" is deliberately out of order to show that it comes back untouched.
    QTest::newRow("ok") << true << names("alice bob carol");
    QTest::newRow("cancel keeps the members") << false << names("carol alice");
}

void DocSnippetsTest::chooseMembers()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, expected);

    // The answer is set up before the snippet runs, as the snippet does not return until its
    // dialog closes. A QVERIFY that fails inside the lambda leaves only the lambda: the failure is
    // recorded, and the button is still pressed.
    answerNextDialog(
        [](QDialog *dialog) {
            const QModelIndex bob = rowOf(dialog, QStringLiteral("bob"));
            QVERIFY(bob.isValid());
            // QModelIndex::model() hands out a const pointer, hence the cast. The tick is set in
            // the cancel row too, which shows that cancelling drops a change already made in the
            // dialog.
            QVERIFY(const_cast<QAbstractItemModel *>(bob.model())->setData(bob, Qt::Checked, Qt::CheckStateRole));
        },
        accept);
    QCOMPARE(Snippets::chooseMembers(QStringLiteral("staff"), names("carol alice"), nullptr), expected);
}

void DocSnippetsTest::chooseGroup_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ok") << true << QStringLiteral("staff");
    // "staff" is made current in this row as well, so the empty result comes from the cancel and
    // not from a missing choice.
    QTest::newRow("cancel") << false << QString();
}

void DocSnippetsTest::chooseGroup()
{
    QFETCH(bool, accept);
    QFETCH(QString, expected);

    answerNextDialog(
        [](QDialog *dialog) {
            const QModelIndex staff = rowOf(dialog, QStringLiteral("staff"));
            QVERIFY(staff.isValid());
            // Making the row current stands for the click on it; no check box is involved, as one
            // group is chosen.
            dialog->findChild<QTreeView *>()->setCurrentIndex(staff);
        },
        accept);
    QCOMPARE(Snippets::chooseGroup(nullptr), expected);
}

void DocSnippetsTest::chooseMembersAmongAll_data()
{
    QTest::addColumn<QString>("newMember");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("expected");

    // The group "staff" lists alice and carol. With bob as the new member, accepting gives "alice
    // bob carol", while cancelling in the last row gives the two from the group file, although bob
    // was already ticked when the dialog opened.
    QTest::newRow("an ordinary account") << QStringLiteral("bob") << true << names("alice bob carol");
    QTest::newRow("a system account") << QStringLiteral("root") << true << names("alice carol root");
    QTest::newRow("cancel keeps the members") << QStringLiteral("bob") << false << names("alice carol");
}

void DocSnippetsTest::chooseMembersAmongAll()
{
    QFETCH(QString, newMember);
    QFETCH(bool, accept);
    QFETCH(QStringList, expected);

    answerNextDialog(
        [newMember](QDialog *dialog) {
            // Shown, and ticked, before anyone clicked.
            const QModelIndex row = rowOf(dialog, newMember);
            QVERIFY(row.isValid());
            QCOMPARE(row.data(Qt::CheckStateRole), QVariant(Qt::Checked));
            // The filter "All" is what lets rowOf() find root: under one that hides system
            // accounts the row would not be in the view's model. The text compared is the
            // untranslated one.
            QCOMPARE(dialog->findChild<QComboBox *>()->currentText(), QStringLiteral("All"));
        },
        accept);
    QCOMPARE(Snippets::chooseMembersAmongAll(QStringLiteral("staff"), newMember, nullptr), expected);
}

void DocSnippetsTest::chooseOwner_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ordinary") << QStringLiteral("carol") << QStringLiteral("carol");
    // root is no ordinary account, yet it must be preselected and returned, or a mere OK would
    // change the owner without notice.
    QTest::newRow("behind the Ordinary filter") << QStringLiteral("root") << QStringLiteral("root");
    // There is no row to preselect. If OK is disabled for that reason, answerNextDialog() rejects
    // the dialog instead; the test expects an empty name and does not tell the two ways apart.
    QTest::newRow("no such account") << QStringLiteral("nobody") << QString();
}

void DocSnippetsTest::chooseOwner()
{
    QFETCH(QString, current);
    QFETCH(QString, expected);

    // No action is given and OK is pressed at once, so the result is exactly what the dialog had
    // preselected.
    answerNextDialog({}, true);
    QCOMPARE(Snippets::chooseOwner(current, nullptr), expected);
}

void DocSnippetsTest::chooseGroupsWith_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("expected");

    // The result joins "users", passed in as already chosen, with the added "staff", in sorted
    // order. Cancelling returns only what was passed in.
    QTest::newRow("ok") << true << names("staff users");
    QTest::newRow("cancel") << false << names("users");
}

void DocSnippetsTest::chooseGroupsWith()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, expected);

    answerNextDialog(
        [](QDialog *dialog) {
            const auto *view = dialog->findChild<QTreeView *>();
            // The filter "Selected" leaves two of the fixture's six groups in view: "users",
            // passed in as chosen, and "staff", added by the snippet.
            QCOMPARE(view->model()->rowCount(), 2);
            QCOMPARE(dialog->findChild<QComboBox *>()->currentText(), QStringLiteral("Selected"));
        },
        accept);
    QCOMPARE(Snippets::chooseGroupsWith(names("users"), QStringLiteral("staff"), nullptr), expected);
}

void DocSnippetsTest::choosePrimaryGroup_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ok") << true << QStringLiteral("staff");
    // Cancelling falls back to the group passed in, so both rows expect the same name. The result
    // alone cannot show that the group was preselected, which is why the lambda checks the current
    // row.
    QTest::newRow("cancel") << false << QStringLiteral("staff");
}

void DocSnippetsTest::choosePrimaryGroup()
{
    QFETCH(bool, accept);
    QFETCH(QString, expected);

    answerNextDialog(
        [](QDialog *dialog) {
            const QModelIndex current = dialog->findChild<QTreeView *>()->currentIndex();
            QCOMPARE(current.data().toString(), QStringLiteral("staff"));
        },
        accept);
    QCOMPARE(Snippets::choosePrimaryGroup(QStringLiteral("staff"), nullptr), expected);
}

void DocSnippetsTest::choosePicture_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QSize>("expected");

    // The largest centred square of 200 x 100, scaled.
    QTest::newRow("ok") << true << QSize(96, 96);
    // A default QSize is invalid and marks the row in which the returned pixmap must be null.
    QTest::newRow("cancel") << false << QSize();
}

void DocSnippetsTest::choosePicture()
{
    QFETCH(bool, accept);
    QFETCH(QSize, expected);

    // The picture is not square on purpose. Cropping to the middle 100 x 100 and scaling gives 96
    // x 96, whereas fitting the whole picture would give 96 x 48.
    QPixmap current(200, 100);
    current.fill(Qt::red);
    answerNextDialog({}, accept);
    const QPixmap chosen = Snippets::choosePicture(current, nullptr);
    QCOMPARE(chosen.isNull(), !expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(chosen.size(), expected);
        // The centre pixel shows that the picture was really drawn into the result, which the size
        // alone would not.
        QCOMPARE(chosen.toImage().pixelColor(48, 48), QColor(Qt::red));
    }
}

void DocSnippetsTest::userNameEdit_data()
{
    QTest::addColumn<QByteArray>("adduserConf");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("acceptable");

    const QByteArray none = SystemFixture::defaultContent(SystemFixture::AdduserConf);
    // The dot inside the second bracket is what matters: in "a.b" the "a" matches the first
    // bracket and ".b" the second. The same name is refused in the row above, so the last row
    // passes only if the pattern is read from the file.
    const QByteArray dots = "NAME_REGEX=\"^[a-z][-a-z0-9.]*$\"\n";
    QTest::newRow("default pattern") << none << QStringLiteral("alice") << true;
    QTest::newRow("default pattern, capital") << none << QStringLiteral("Alice") << false;
    QTest::newRow("default pattern, dot") << none << QStringLiteral("a.b") << false;
    QTest::newRow("NAME_REGEX, dot") << dots << QStringLiteral("a.b") << true;
}

void DocSnippetsTest::userNameEdit()
{
    QFETCH(QByteArray, adduserConf);
    QFETCH(QString, name);
    QFETCH(bool, acceptable);

    // The file is written before the edit is created, so that the pattern is in place whenever the
    // validator reads it.
    QVERIFY(SystemFixture::writeAdduserConf(adduserConf));
    QWidget parent;
    QLineEdit *edit = Snippets::createUserNameEdit(&parent);
    QVERIFY(edit->validator());
    // QLineEdit::setValidator() does not take ownership. With the edit as its parent, the
    // validator lives exactly as long as the edit needs it.
    QCOMPARE(edit->validator()->parent(), edit);
    edit->setText(name);
    QCOMPARE(edit->hasAcceptableInput(), acceptable);
}

void DocSnippetsTest::hashNewPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hashed");

    QTest::newRow("password") << QStringLiteral("correct horse") << true;
    // The string literal keeps the U+0000, so the password has 13 characters. crypt() takes a C
    // string and would stop after "correct", and any password starting that way would then log in;
    // the snippet must return an empty string instead.
    QTest::newRow("with U+0000") << QStringLiteral("correct\u0000horse") << false;
}

void DocSnippetsTest::hashNewPassword()
{
    QFETCH(QString, password);
    QFETCH(bool, hashed);

    const QString hash = Snippets::hashNewPassword(password);
    QCOMPARE(!hash.isEmpty(), hashed);
    if (hashed) {
        // This is the SHA-512 form of crypt: the prefix, 16 characters of salt and 86 of digest,
        // since 512 bits at 6 bits a character need 86. There is no "rounds=" part, so the default
        // count applies.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\$6\\$[./0-9A-Za-z]{16}\\$[./0-9A-Za-z]{86}$")).match(hash).hasMatch(), qPrintable(hash));
        // crypt() takes method and salt from the start of the finished hash, so hashing the same
        // password with the hash as its setting must give the hash back. This is also how a login
        // checks it.
        QCOMPARE(QString::fromUtf8(crypt(password.toUtf8().constData(), hash.toUtf8().constData())), hash);
    }
}

void DocSnippetsTest::hashAsPasswdDoes_data()
{
    QTest::addColumn<QByteArray>("unixLine");
    QTest::addColumn<QString>("prefix");

    // An empty line stands for no PAM files at all; the test body then writes neither of them.
    QTest::newRow("no PAM configuration: libxcrypt's preference") << QByteArray() << QStringLiteral("$y$j9T$");
    QTest::newRow("Debian's") << QByteArray("password [success=1 default=ignore] pam_unix.so obscure yescrypt\n") << QStringLiteral("$y$j9T$");
    QTest::newRow("sha512 with rounds") << QByteArray("password required pam_unix.so sha512 rounds=6000\n") << QStringLiteral("$6$rounds=6000$");
}

void DocSnippetsTest::hashAsPasswdDoes()
{
    QFETCH(QByteArray, unixLine);
    QFETCH(QString, prefix);

    if (!unixLine.isEmpty()) {
        // The pam_unix line sits in common-password and is reached only through the @include, so
        // the sha512 row also shows that includes are followed: without that, its prefix could not
        // appear.
        QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), "@include common-password\n"));
        QVERIFY(SystemFixture::writePamService(QStringLiteral("common-password"), unixLine));
    }
    const QString hash = Snippets::hashAsPasswdDoes(QStringLiteral("correct horse"));
    QVERIFY2(hash.startsWith(prefix), qPrintable(hash));
    QCOMPARE(QString::fromLatin1(crypt("correct horse", hash.toLatin1().constData())), hash);
}

void DocSnippetsTest::loginNeedsNewPassword_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<bool>("needed");

    // The method is named outright instead of being taken from the PAM configuration, so the row
    // means the same whatever files are in place when the _data slot runs.
    QTest::newRow("yescrypt") << PasswordHasher(PasswordHasher::Yescrypt).hash(QStringLiteral("secret")) << false;
    QTest::newRow("DES") << QStringLiteral("abJnggxhB/yWI") << true;
    // A lone "!" is a lock mark and no hash, so no password can match it and a new one is needed.
    QTest::newRow("locked") << QStringLiteral("!") << true;
}

void DocSnippetsTest::loginNeedsNewPassword()
{
    QFETCH(QString, hash);
    QFETCH(bool, needed);

    QCOMPARE(Snippets::loginNeedsNewPassword(hash), needed);
}

void DocSnippetsTest::describeLimit_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("value");

    // alice is named in the "users" line of the group file, so the "@users" line applies to her.
    QTest::newRow("by group") << QStringLiteral("alice") << QStringLiteral("nofile") << QStringLiteral("4096");
    QTest::newRow("in KB") << QStringLiteral("alice") << QStringLiteral("memlock") << QStringLiteral("1024 KB");
    // carol is only in "carol" and "staff", so neither line of the limits file applies. The null
    // value makes the test expect an empty text, without even the name of the limit.
    QTest::newRow("no line applies") << QStringLiteral("carol") << QStringLiteral("nofile") << QString();
}

void DocSnippetsTest::describeLimit()
{
    QFETCH(QString, userName);
    QFETCH(QString, item);
    QFETCH(QString, value);

    QVERIFY(SystemFixture::writeLimitsConf("@users hard nofile 4096\nalice soft memlock 1024\n"));
    // The description comes from the library, so a change of its wording does not break this test;
    // only the separator and the value are fixed here.
    const QString expected = value.isNull() ? QString() : LimitsParser::itemToolTip(item) + QStringLiteral(": ") + value;
    QCOMPARE(Snippets::describeLimit(UserInfo::getUser(userName), item), expected);
}

void DocSnippetsTest::limitSpinBox_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("lowestText");

    QTest::newRow("may be unlimited") << QStringLiteral("nofile") << QStringLiteral("unlimited");
    QTest::newRow("a nice level") << QStringLiteral("priority") << QStringLiteral("-20");
}

void DocSnippetsTest::limitSpinBox()
{
    QFETCH(QString, item);
    QFETCH(QString, lowestText);

    QWidget parent;
    QSpinBox *spinBox = Snippets::createLimitSpinBox(item, &parent);
    // A QSpinBox shows its special text at the minimum only. For "nofile" the minimum has to read
    // "unlimited", while for "priority" it is a real level and has to stay a number.
    spinBox->setValue(spinBox->minimum());
    QCOMPARE(spinBox->text(), lowestText);
    QCOMPARE(spinBox->toolTip(), LimitsParser::itemToolTip(item));
    // Two empty tool tips would pass the comparison above, so this check is needed beside it.
    QVERIFY(!spinBox->toolTip().isEmpty());
}

void DocSnippetsTest::linesOfDomainInReadingOrder()
{
    QVERIFY(SystemFixture::writeLimitsConf("alice soft nofile 1024\n@users hard nofile 4096\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("90-alice.conf"), "alice soft nofile 2048\nalice - chroot /srv/jail\n"));
    // The lines of limits.conf come before those of the drop-in, and both "nofile" lines are kept
    // although the later one repeats the item. The "@users" line is left out even though alice is
    // in that group: the domain is compared as written, not by membership.
    QCOMPARE(Snippets::linesOfDomain(QStringLiteral("alice")),
             QStringList({QStringLiteral("soft nofile 1024"), QStringLiteral("soft nofile 2048"), QStringLiteral("- chroot /srv/jail")}));
}

void DocSnippetsTest::openFilesInSession_data()
{
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<int>("state");
    QTest::addColumn<quint64>("number");
    QTest::addColumn<QString>("source");

    QTest::newRow("allowed") << QByteArray("alice hard nofile 4096\nalice soft nofile 1024\n") << int(SessionLimits::Value::Limited) << quint64(1024)
                             << QStringLiteral("/etc/security/limits.conf:2");
    // No such directory: the session is refused, and the example says so.
    QTest::newRow("refused") << QByteArray("alice soft nofile 1024\nalice - chroot /nonexistent/jail\n") << int(SessionLimits::Value::Inherited) << quint64(0)
                             << QString();
}

void DocSnippetsTest::openFilesInSession()
{
    QFETCH(QByteArray, limitsConf);
    QFETCH(int, state);
    QFETCH(quint64, number);
    QFETCH(QString, source);

    QVERIFY(SystemFixture::writeLimitsConf(limitsConf));
    // In these rows only the refused session has the state Inherited. The expected warning must be
    // announced before the snippet runs, and Qt Test fails the row if it never comes.
    if (state == SessionLimits::Value::Inherited) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^login refused: .*/nonexistent/jail")));
    }
    const SessionLimits::Value files = Snippets::openFilesInSession(QStringLiteral("alice"));
    QCOMPARE(int(files.state), state);
    QCOMPARE(files.number, number);
    QCOMPARE(files.source.toString(), source);
}

void DocSnippetsTest::confFileOnly()
{
    // The file lies in the drop-in directory, but its name does not end in ".conf". Given as the
    // single file to read, it must yield 512, while the 1024 from limits.conf must not count;
    // filesRead() confirms that nothing else was opened.
    const QString conf = SystemFixture::systemPath(SystemFixture::LimitsDropIns) + QStringLiteral("/ssh.limits");
    QVERIFY(SystemFixture::writeLimitsConf("alice soft nofile 1024\n"));
    QVERIFY(SystemFixture::writeLimitsDropIn(QStringLiteral("ssh.limits"), "alice soft nofile 512\n"));

    const SessionLimits limits = Snippets::sessionLimitsOfConf(UserInfo::getUser(QStringLiteral("alice")), conf);
    QVERIFY2(limits.isValid(), qPrintable(limits.errorString()));
    QCOMPARE(limits.ruleSet(), SessionLimits::Debian13);
    QCOMPARE(limits.filesRead(), QStringList(conf));
    QCOMPARE(limits.soft(QStringLiteral("nofile")).number, quint64(512));
}

void DocSnippetsTest::describeValue_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<quint64>("number");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    // The number is not used when the state is Inherited, nor for Unlimited in the next row.
    QTest::newRow("inherited") << int(SessionLimits::Value::Inherited) << quint64(0) << int(SessionLimits::Source::None) << QStringLiteral("inherited");
    QTest::newRow("from a line") << int(SessionLimits::Value::Unlimited) << quint64(0) << int(SessionLimits::Source::Line)
                                 << QStringLiteral("unlimited from /etc/security/limits.conf:4");
    QTest::newRow("from init") << int(SessionLimits::Value::Limited) << quint64(8388608) << int(SessionLimits::Source::InitLimit)
                               << QStringLiteral("8388608 from init");
    QTest::newRow("module default") << int(SessionLimits::Value::Limited) << quint64(1024) << int(SessionLimits::Source::ModuleDefault)
                                    << QStringLiteral("1024 from default");
}

void DocSnippetsTest::describeValue()
{
    QFETCH(int, state);
    QFETCH(quint64, number);
    QFETCH(int, kind);
    QFETCH(QString, expected);

    SessionLimits::Value value;
    value.state = SessionLimits::Value::State(state);
    value.number = number;
    value.source.kind = SessionLimits::Source::Kind(kind);
    // A file and a line number belong to a source of the kind Line only. They are filled in for
    // that row, which gives the ":4" at the end of its expected text.
    if (value.source.kind == SessionLimits::Source::Line) {
        value.source.file = QStringLiteral("/etc/security/limits.conf");
        value.source.line = 4;
    }
    QCOMPARE(Snippets::describeValue(value), expected);
}

void DocSnippetsTest::describeSession()
{
    // A type of "-" sets soft and hard alike, so "cpu 10" reads "10 Minutes / 10 Minutes". "fsize"
    // has two different values, and the unlimited one carries no unit. "priority" and "maxlogins"
    // have no soft and hard pair and show a single value.
    QVERIFY(SystemFixture::writeLimitsConf("alice soft fsize 1024\n"
                                           "alice hard fsize unlimited\n"
                                           "alice - cpu 10\n"
                                           "alice - nice -5\n"
                                           "alice - priority 5\n"
                                           "alice - maxlogins 3\n"));
    const QStringList rows = Snippets::describeSession(QStringLiteral("alice"));
    // Only these rows are looked for, in any order, so the session may list further limits. On
    // failure the whole list is printed.
    for (const char *row : {"fsize: 1024 KB / unlimited", "cpu: 10 Minutes / 10 Minutes", "nice: -5 / -5", "priority: 5", "maxlogins: 3"}) {
        QVERIFY2(rows.contains(QLatin1String(row)), qPrintable(rows.join(QLatin1Char('\n'))));
    }
}

void DocSnippetsTest::describeChroot_data()
{
    QTest::addColumn<QByteArray>("limitsConf");
    QTest::addColumn<QString>("expected");

    // The module lower-cases the path.
    QTest::newRow("set") << QByteArray("alice - chroot /USR\n") << QStringLiteral("/usr (/etc/security/limits.conf:1)");
    QTest::newRow("not set") << QByteArray("alice soft nofile 1024\n") << QString();
}

void DocSnippetsTest::describeChroot()
{
    QFETCH(QByteArray, limitsConf);
    QFETCH(QString, expected);

    QVERIFY(SystemFixture::writeLimitsConf(limitsConf));
    SessionLimits::Options options;
    // The rule set is named here so that the expected lower-casing does not hang on whichever one
    // would be picked by default.
    options.ruleSet = SessionLimits::Debian13;
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(QStringLiteral("alice")), options);
    // A chroot to a directory that does not exist makes the session refused, as in
    // openFilesInSession(). The path therefore has to exist once lower-cased, which /usr does.
    QVERIFY(limits.isValid());
    QCOMPARE(Snippets::describeChroot(limits), expected);
}

void DocSnippetsTest::describeIgnoredLines()
{
    QVERIFY(SystemFixture::writeLimitsConf("alice soft nofile 1024\nalice bogus core 0\n"));
    const SessionLimits limits = SessionLimits::forUser(UserInfo::getUser(QStringLiteral("alice")));
    QVERIFY(limits.isValid());
    const QStringList report = Snippets::describeIgnoredLines(limits);
    QCOMPARE(report.size(), 1);
    // Place and offending word are fixed, while the wording between them may change.
    QVERIFY2(report.first().startsWith(QStringLiteral("/etc/security/limits.conf:2: ")) && report.first().contains(QStringLiteral("bogus")),
             qPrintable(report.first()));
}

// The snippets create widgets and pixmaps, so the test needs the application object for widgets
// that QTEST_MAIN sets up; the guiless variant would not do.
QTEST_MAIN(DocSnippetsTest)

#include "docsnippetstest.moc"
