/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "directoryfixture.h"

#include "systemfixture.h"
#include "testdata.h"

#include <QFile>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
const char passwdVariable[] = "KELMO_NSS_FIXTURE_PASSWD";
const char groupVariable[] = "KELMO_NSS_FIXTURE_GROUP";
const char logVariable[] = "KELMO_NSS_FIXTURE_LOG";

// Replaces the old content as a whole; a write that takes fewer bytes than given counts as a
// failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        qWarning("DirectoryFixture: cannot write %s", qPrintable(path));
        return false;
    }
    return true;
}

// glibc reads nsswitch.conf again when its size or times change; two
// configurations of one size written within a tick of the clock would look
// the same to it, so each gets a modification time of its own.
bool writeNsswitchConf(const QByteArray &content)
{
    // Shared by all fixtures of the process, so a second one does not repeat a time the first has
    // used: 1500000001 comes first, then one second more each time.
    static time_t distinctTime = 1500000000;
    if (!SystemFixture::write(SystemFixture::NsswitchConf, content)) {
        return false;
    }
    ++distinctTime;
    const timespec times[2] = {{distinctTime, 0}, {distinctTime, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(SystemFixture::path(SystemFixture::NsswitchConf)).constData(), times, 0) == 0;
}
}

DirectoryFixture::DirectoryFixture() = default;

DirectoryFixture::~DirectoryFixture()
{
    // Clears the variables whichever fixture set them. When one fixture replaces another, the old
    // one therefore has to be gone before setUp() runs on the new one.
    qunsetenv(passwdVariable);
    qunsetenv(groupVariable);
    qunsetenv(logVariable);
}

QString DirectoryFixture::filePath(const char *name) const
{
    return m_files.filePath(QString::fromLatin1(name));
}

bool DirectoryFixture::setUp(const QByteArray &passwd, const QByteArray &group)
{
    if (!m_files.isValid()) {
        qWarning("DirectoryFixture: no temporary directory");
        return false;
    }
    // The log is created empty, so that lookups() starts from nothing after each setup.
    if (!writeFile(filePath("passwd"), passwd) || !writeFile(filePath("group"), group) || !writeFile(filePath("lookups"), QByteArray())) {
        return false;
    }
    qputenv(passwdVariable, QFile::encodeName(filePath("passwd")));
    qputenv(groupVariable, QFile::encodeName(filePath("group")));
    qputenv(logVariable, QFile::encodeName(filePath("lookups")));
    // The fixture's own configuration, with the directory after the files.
    QByteArray configuration;
    // Starts from the default content and not from the file in place, so repeated calls do not
    // build on each other. "passwd:" is kept up to its colon and becomes "passwd: files
    // kelmofixture".
    for (const QByteArray &line : SystemFixture::defaultContent(SystemFixture::NsswitchConf).split('\n')) {
        if (line.startsWith("passwd:") || line.startsWith("group:")) {
            configuration += line.left(line.indexOf(':') + 1) + " files kelmofixture\n";
        } else if (!line.isEmpty()) {
            // split() took the newlines away and left an empty piece after the last one. Each line
            // gets its newline back, the last included, as glibc does not parse a last line
            // without it.
            configuration += line + '\n';
        }
    }
    // Comes last, when the files and the variables that the new source depends on are in place.
    return writeNsswitchConf(configuration);
}

bool DirectoryFixture::loadDirectorySite()
{
    // The local databases go first; if they cannot be loaded, setUp() does not run.
    return loadAccountDatabases(QStringLiteral("directory"))
        && setUp(testData(QStringLiteral("directory/directory-passwd")), testData(QStringLiteral("directory/directory-group")));
}

QStringList DirectoryFixture::lookups() const
{
    QFile log(filePath("lookups"));
    if (!log.open(QIODevice::ReadOnly)) {
        // A log that cannot be opened looks the same as one without lookups.
        return QStringList();
    }
    return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int DirectoryFixture::lookupCount(const QString &lookup) const
{
    // Counts whole lines of the log, not parts of them.
    return int(lookups().count(lookup));
}

void DirectoryFixture::clearLookups()
{
    // Empties the file but keeps it at its path, which the environment still names.
    writeFile(filePath("lookups"), QByteArray());
}
