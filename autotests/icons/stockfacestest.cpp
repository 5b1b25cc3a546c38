/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/userutils.h>

#include "systemfixture.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

namespace
{
// Enough draws that a face with a chance of one in three shows up, all but
// certainly (a miss has a chance below 1e-35).
const int drawCount = 200;

// Gives the absolute form in which getRandomUserIcon() returns a face: "cat.png" becomes
// "/usr/share/nuv/faces/cat.png".
QString facePath(const QString &relativePath)
{
    return QStringLiteral("/usr/share/nuv/faces/") + relativePath;
}

// Writes the faces in list order, which draws_data() counts on, and stops at the first failure. An
// empty list writes nothing and succeeds. The content is no picture, since these tests compare
// only paths.
bool writeFaces(const QStringList &relativePaths)
{
    for (const QString &relativePath : relativePaths) {
        if (!SystemFixture::writeFace(relativePath, QByteArrayLiteral("face\n"))) {
            return false;
        }
    }
    return true;
}

bool setFacesDirectoryMode(mode_t mode)
{
    // encodeName() gives the 8-bit form of the path that chmod() takes; its temporary lives until
    // the call has returned.
    return ::chmod(QFile::encodeName(SystemFixture::path(SystemFixture::Faces)).constData(), mode) == 0;
}
}

// Tests the random choice of a stock face. Qt Test runs init() before and cleanup() after each
// test function, and for the data-driven ones around each row, so a row starts from a reset
// fixture, writes its own faces and then draws from them.
class StockFacesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void userIconPath();
    void noFaces_data();
    void noFaces();
    void unreadableDirectory();
    void draws_data();
    void draws();
};

void StockFacesTest::initTestCase()
{
    KELMO_REQUIRE_FIXTURE();
}

void StockFacesTest::init()
{
    // The "empty directory" row writes nothing itself and so depends on this reset.
    QVERIFY(SystemFixture::reset());
}

void StockFacesTest::cleanup()
{
    // Runs after a failed test too. unreadableDirectory() leaves the directory with mode 0, which
    // would keep the next test from writing its faces.
    QVERIFY(setFacesDirectoryMode(0755));
}

void StockFacesTest::userIconPath()
{
    QCOMPARE(UserUtils::userIconPath(), QStringLiteral("/usr/share/nuv/faces"));
}

void StockFacesTest::noFaces_data()
{
    QTest::addColumn<QStringList>("faces");

    QTest::newRow("empty directory") << QStringList();
    // One of the hidden names holds the red default's stem, so preferring the default must not
    // bring it up either.
    QTest::newRow("only hidden files") << QStringList{QStringLiteral(".default-user-red.png"), QStringLiteral(".cat.png")};
    QTest::newRow("only two levels down") << QStringList{QStringLiteral("animals/big/dog.png")};
    QTest::newRow("only in a hidden subdirectory") << QStringList{QStringLiteral(".thumbnails/cat.png")};
}

void StockFacesTest::noFaces()
{
    QFETCH(QStringList, faces);
    QVERIFY(writeFaces(faces));

    // The null string, not just an empty one, is the answer for an empty pool, whether the red
    // default is preferred or avoided.
    QVERIFY(UserUtils::getRandomUserIcon(true).isNull());
    QVERIFY(UserUtils::getRandomUserIcon(false).isNull());
}

void StockFacesTest::unreadableDirectory()
{
    // As for a missing directory: nothing can be listed.
    QVERIFY(writeFaces({QStringLiteral("default-user-red.png"), QStringLiteral("cat.png")}));
    // This must follow the writing, as a directory with mode 0 takes no new files.
    QVERIFY(setFacesDirectoryMode(0));

    QVERIFY(UserUtils::getRandomUserIcon(true).isNull());
    QVERIFY(UserUtils::getRandomUserIcon(false).isNull());
}

void StockFacesTest::draws_data()
{
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<bool>("preferDefault");
    QTest::addColumn<QStringList>("results");

    const QString red = QStringLiteral("default-user-red.png");
    const QString cat = QStringLiteral("cat.png");

    // Faces are written in the order given; most file systems list them in
    // creation order or its reverse, so each order puts the red default
    // last in the pool on one of them, and a draw of it wraps around.
    QTest::newRow("red default preferred") << QStringList{cat, red} << true << QStringList{red};
    QTest::newRow("red default preferred, written first") << QStringList{red, cat} << true << QStringList{red};
    QTest::newRow("red default avoided") << QStringList{cat, red} << false << QStringList{cat};
    QTest::newRow("red default avoided, written first") << QStringList{red, cat} << false << QStringList{cat};
    QTest::newRow("red default alone, preferred") << QStringList{red} << true << QStringList{red};
    // Avoiding the red default moves on to the next entry; in a pool of one that wraps around to
    // the same face, so it is returned after all.
    QTest::newRow("red default alone, drawn") << QStringList{red} << false << QStringList{red};
    QTest::newRow("red default in a subdirectory, preferred")
        << QStringList{cat, QStringLiteral("colours/default-user-red.svg")} << true << QStringList{QStringLiteral("colours/default-user-red.svg")};

    // The pool lists the top level before the subdirectories.
    QTest::newRow("red default preferred from the top level") << QStringList{QStringLiteral("colours/default-user-red.svg"), red} << true << QStringList{red};

    // "default-user-redder.png" begins with "default-user-red" too, but a "d" follows where the
    // stem needs its dot, so it counts as an ordinary face.
    const QString redder = QStringLiteral("default-user-redder.png");
    const QString redSvg = QStringLiteral("default-user-red.svg");
    QTest::newRow("stem with its dot, preferred") << QStringList{redder, redSvg} << true << QStringList{redSvg};
    QTest::newRow("stem with its dot, avoided") << QStringList{redder, redSvg} << false << QStringList{redder};

    // Here the stem and its dot are in the name, but not at its start.
    const QString oldRed = QStringLiteral("old-default-user-red.png");
    QTest::newRow("named after the red default, not preferred") << QStringList{oldRed, cat} << true << QStringList{cat};
    QTest::newRow("named after the red default, avoided") << QStringList{oldRed, cat} << false << QStringList{cat};

    // The entry after an avoided one is taken whatever its name: here each
    // of the two moves on to the other.
    QTest::newRow("next entry not tested again") << QStringList{red, oldRed} << false << QStringList{red, oldRed};

    // The stem is matched with its case, so both faces stay in play with either setting.
    const QString upperRed = QStringLiteral("DEFAULT-USER-RED.png");
    QTest::newRow("stem in other case, not preferred") << QStringList{upperRed, cat} << true << QStringList{upperRed, cat};
    QTest::newRow("stem in other case, not avoided") << QStringList{upperRed, cat} << false << QStringList{upperRed, cat};

    QTest::newRow("any extension") << QStringList{QStringLiteral("README")} << false << QStringList{QStringLiteral("README")};
    QTest::newRow("one level down only") << QStringList{QStringLiteral("animals/cat.png"), QStringLiteral("animals/big/dog.png")} << false
                                         << QStringList{QStringLiteral("animals/cat.png")};
    const QStringList spread = {cat, QStringLiteral("animals/dog.png"), QStringLiteral("people/anna.png")};
    QTest::newRow("top level and subdirectories") << spread << false << spread;
    // Covers a hidden file at the top, one in a visible subdirectory and a visible one in a hidden
    // subdirectory; only "dog.png" is left to draw.
    QTest::newRow("hidden files never") << QStringList{QStringLiteral(".cat.png"),
                                                       QStringLiteral("dog.png"),
                                                       QStringLiteral("animals/.owl.png"),
                                                       QStringLiteral(".thumbnails/fox.png")}
                                        << false << QStringList{QStringLiteral("dog.png")};
}

void StockFacesTest::draws()
{
    QFETCH(QStringList, faces);
    QFETCH(bool, preferDefault);
    QFETCH(QStringList, results);
    QVERIFY(writeFaces(faces));

    // A set, because the order of the draws is random and faces repeat.
    QSet<QString> expected;
    for (const QString &result : std::as_const(results)) {
        expected.insert(facePath(result));
    }
    QSet<QString> seen;
    for (int i = 0; i < drawCount; ++i) {
        const QString face = UserUtils::getRandomUserIcon(preferDefault);
        // Rejects a face outside the expected set at once and prints it; the comparison after the
        // loop then shows that no expected face was missed.
        QVERIFY2(expected.contains(face), qPrintable(face));
        seen.insert(face);
    }
    QCOMPARE(seen, expected);
}

// The tests need no windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(StockFacesTest)

#include "stockfacestest.moc"
