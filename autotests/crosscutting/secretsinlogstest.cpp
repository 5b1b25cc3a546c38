/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A password typed, pasted or hashed must never reach a log: the tool's
// log files and the system journal are read by more people than the
// password's owner. Every Qt message of every category, and everything
// written to standard error, is searched for the password and its hashes.

#include <KelmoUsersQt/passwordhasher.h>
#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userutils.h>

#include "systemfixture.h"
#include "warningcapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace
{
// Words a partial leak would show too, printf directives that a leak
// through a format string would turn into a crash, and text beyond ASCII.
const QString password = QStringLiteral("Xylophone7 quagmire %s%n \u00e9t\u00e9 \u4e2d\u6587");
const QStringList passwordWords{QStringLiteral("Xylophone7"), QStringLiteral("quagmire"), QStringLiteral("\u4e2d\u6587")};

// Collects what is written to file descriptor 2 while it is alive, as
// libraries below Qt write their complaints there.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        if (m_file.open()) {
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StandardErrorCapture()
    {
        restore();
    }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// Answers the file dialog that the next modal loop opens with @p path, as
// if typed into its name field; gives up after ten seconds, so that a test
// fails instead of hanging.
void answerFileDialog(const QString &path)
{
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        if (++*ticks > 1000) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            if (auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                nameEdit->setText(path);
            }
            static_cast<QDialog *>(dialog)->accept();
        }
        if (!dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

QAbstractButton *dialogButton(const UserIconDialog &dialog, const char *name)
{
    return dialog.findChild<QAbstractButton *>(QLatin1String(name));
}
}

class SecretsInLogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void hashing_data();
    void hashing();
    void passwordHasher_data();
    void passwordHasher();
    void validators_data();
    void validators();
    void iconDialogClipboard_data();
    void iconDialogClipboard();
    void iconDialogFile_data();
    void iconDialogFile();

private:
    // Fails when any captured text holds the password, a word of it, or
    // one of @p hashes.
    void verifyNothingLeaked(const QStringList &hashes = {});

    std::unique_ptr<WarningCapture> m_capture;
    std::unique_ptr<StandardErrorCapture> m_standardError;
};

void SecretsInLogsTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
    // Debug output of every category, Qt's own included, is where a
    // careless line would print what it was given.
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    // Both captures see what they must search, or this test proves nothing.
    {
        StandardErrorCapture standardError;
        WarningCapture capture;
        const QLoggingCategory category("kelmo.secretsinlogstest.probe");
        qCDebug(category, "debug probe");
        std::fputs("stderr probe\n", stderr);
        QCOMPARE(capture.messages().size(), 1);
        QCOMPARE(capture.messages().constFirst().text, QStringLiteral("debug probe"));
        QCOMPARE(standardError.text(), QByteArray("stderr probe\n"));
    }
    const QString probe = UserUtils::saltPassword(QStringLiteral("probe"), true);
    QVERIFY2(probe.startsWith(QLatin1String("$gost12512hash$")), "the build's libgost.so.2 should be on LD_LIBRARY_PATH");
}

void SecretsInLogsTest::init()
{
    QVERIFY(SystemFixture::reset());
    QApplication::clipboard()->clear();
    m_standardError = std::make_unique<StandardErrorCapture>();
    m_capture = std::make_unique<WarningCapture>();
}

void SecretsInLogsTest::cleanup()
{
    m_capture.reset();
    m_standardError.reset();
}

void SecretsInLogsTest::cleanupTestCase()
{
    QLoggingCategory::setFilterRules(QString());
}

void SecretsInLogsTest::verifyNothingLeaked(const QStringList &hashes)
{
    QStringList secrets = passwordWords;
    secrets.append(password);
    // The UTF-8 bytes read as Latin-1, as a wrong decoding would print them.
    secrets.append(QString::fromLatin1(password.toUtf8()));
    for (const QString &hash : hashes) {
        QVERIFY(!hash.isEmpty());
        secrets.append(hash);
        // The digest alone, after the setting, and each piece of it that
        // any leaked part of 32 characters or more contains.
        const QString digest = hash.section(QLatin1Char('$'), -1);
        secrets.append(digest);
        for (int i = 0; i + 16 <= digest.size(); i += 16) {
            secrets.append(digest.mid(i, 16));
        }
    }

    const QList<WarningCapture::Message> messages = m_capture->messages();
    const QByteArray standardError = m_standardError->text();
    for (const QString &secret : std::as_const(secrets)) {
        for (const WarningCapture::Message &message : messages) {
            QVERIFY2(!message.text.contains(secret), qPrintable(QStringLiteral("a message gives away \"%1\": %2").arg(secret, message.text)));
        }
        QVERIFY2(!standardError.contains(secret.toUtf8()),
                 qPrintable(QStringLiteral("standard error gives away \"%1\": %2").arg(secret, QString::fromUtf8(standardError))));
    }
}

void SecretsInLogsTest::hashing_data()
{
    QTest::addColumn<bool>("gost");

    QTest::newRow("SHA-512") << false;
    QTest::newRow("GOST") << true;
}

void SecretsInLogsTest::hashing()
{
    QFETCH(bool, gost);

    QStringList hashes;
    for (int i = 0; i < 3; ++i) {
        hashes.append(UserUtils::saltPassword(password, gost));
    }
    hashes.append(UserUtils::saltPassword(QString(), gost));
    verifyNothingLeaked(hashes);
}

void SecretsInLogsTest::passwordHasher_data()
{
    QTest::addColumn<QByteArray>("unixArguments");

    QTest::newRow("libxcrypt's preference") << QByteArray();
    QTest::newRow("pam_unix's yescrypt") << QByteArray("obscure yescrypt");
    // A method it will not make: the warning names the method only.
    QTest::newRow("pam_unix's md5") << QByteArray("md5");
}

// Every call, and every failure of each, with warnings of their own.
void SecretsInLogsTest::passwordHasher()
{
    QFETCH(QByteArray, unixArguments);
    if (!unixArguments.isEmpty()) {
        QVERIFY(SystemFixture::writePamService(QStringLiteral("passwd"), "password required pam_unix.so " + unixArguments + '\n'));
    }

    QStringList hashes;
    hashes.append(PasswordHasher::system().hash(password));
    for (const PasswordHasher::Method method : PasswordHasher::availableMethods()) {
        hashes.append(PasswordHasher(method).hash(password));
    }
    hashes.append(PasswordHasher(PasswordHasher::GostYescrypt).hash(QString()));
    for (const QString &hash : std::as_const(hashes)) {
        PasswordHasher::checkHash(hash);
        PasswordHasher::verifyPassword(password, hash);
        PasswordHasher::verifyPassword(passwordWords.constFirst(), hash);
        PasswordHasher::verifyPassword(password, hash.chopped(1));
    }
    // Failures: a cost out of range, a legacy method, a password refused
    // for a U+0000 or too long.
    PasswordHasher(PasswordHasher::Yescrypt, 99).hash(password);
    PasswordHasher(PasswordHasher::Sha256Crypt).hash(password);
    PasswordHasher(PasswordHasher::Yescrypt).hash(password + QChar(QChar::Null) + password);
    PasswordHasher(PasswordHasher::Sha512Crypt).hash(password.repeated(40));
    PasswordHasher::verifyPassword(password, QStringLiteral("$y$") + password);
    QVERIFY(!m_capture->messages().isEmpty());
    verifyNothingLeaked(hashes);
}

void SecretsInLogsTest::validators_data()
{
    QTest::addColumn<QByteArray>("adduserConf");

    QTest::newRow("built-in user name pattern") << QByteArray();
    QTest::newRow("configured pattern") << QByteArray("NAME_REGEX=\"^[a-z][-a-z0-9 %]*$\"\n");
    // QRegularExpression warns at every match with a pattern it could not
    // compile; the warning must not carry the text it was asked to match.
    QTest::newRow("broken pattern") << QByteArray("NAME_REGEX=\"([a-z\"\n");
}

// Someone types the password into the wrong field.
void SecretsInLogsTest::validators()
{
    QFETCH(QByteArray, adduserConf);
    QVERIFY(SystemFixture::writeAdduserConf(adduserConf));

    const std::unique_ptr<QRegularExpressionValidator> validators[] = {
        std::unique_ptr<QRegularExpressionValidator>(UserUtils::createUserNameValidator(nullptr)),
        std::unique_ptr<QRegularExpressionValidator>(UserUtils::createGroupNameValidator(nullptr)),
        std::unique_ptr<QRegularExpressionValidator>(UserUtils::createGecosValidator(nullptr)),
    };
    for (const auto &validator : validators) {
        QString input = password;
        int position = input.size();
        validator->validate(input, position);
        validator->fixup(input);

        QLineEdit edit;
        edit.setValidator(validator.get());
        edit.show();
        // QTest types ASCII only; the rest comes as a paste would.
        QTest::keyClicks(&edit, password.left(password.indexOf(QChar(0xe9))));
        edit.clear();
        edit.insert(password);
        edit.setText(password);
        edit.hasAcceptableInput();
    }
    verifyNothingLeaked();
}

void SecretsInLogsTest::iconDialogClipboard_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QByteArray>("content");

    // What a password manager leaves on the clipboard.
    QTest::newRow("plain text") << QStringLiteral("text/plain") << password.toUtf8();
    QTest::newRow("HTML") << QStringLiteral("text/html") << QByteArray("<b>" + password.toUtf8() + "</b>");
    QTest::newRow("a URL") << QStringLiteral("text/uri-list") << QUrl::fromLocalFile(QStringLiteral("/tmp/") + password).toEncoded();
    // Not a picture, though it says it is.
    QTest::newRow("as an image") << QStringLiteral("image/png") << QByteArray("\x89PNG\r\n\x1a\n" + password.toUtf8());
}

void SecretsInLogsTest::iconDialogClipboard()
{
    QFETCH(QString, mimeType);
    QFETCH(QByteArray, content);

    auto *mimeData = new QMimeData;
    mimeData->setData(mimeType, content);
    QApplication::clipboard()->setMimeData(mimeData);

    UserIconDialog dialog;
    dialog.show();
    dialogButton(dialog, "clipboardButton")->click();
    dialog.selectedPixmap();
    verifyNothingLeaked();
}

void SecretsInLogsTest::iconDialogFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("text") << QString() << password.toUtf8();
    QTest::newRow("cut-off PNG") << QStringLiteral(".png") << QByteArray(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + password.toUtf8());
    QTest::newRow("JPEG of text") << QStringLiteral(".jpg") << QByteArray("\xff\xd8\xff\xe0" + password.toUtf8());
    QTest::newRow("SVG with the password") << QStringLiteral(".svg") << QByteArray("<svg><text>" + password.toUtf8() + "</text><oops></svg>");
}

// A picture file that someone named after the password, or filled with it:
// what the dialog makes of it may not print either.
void SecretsInLogsTest::iconDialogFile()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, content);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(password + suffix);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    UserIconDialog dialog;
    dialog.show();
    answerFileDialog(path);
    dialogButton(dialog, "fileButton")->click();
    // The dialog took the file, picture or not.
    QVERIFY(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.selectedPixmap();
    verifyNothingLeaked();
}

QTEST_MAIN(SecretsInLogsTest)

#include "secretsinlogstest.moc"
