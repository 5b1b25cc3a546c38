/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include "limitssyntax.h"

#include <KLocalizedString>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char limitsConfPath[] = "/etc/security/limits.conf";
const char limitsDropInPath[] = "/etc/security/limits.d";

// Far above any real line; what is longer is no limit line, and holding it
// whole would let one file take all the memory there is.
constexpr qsizetype maxLineLength = 64 * 1024;
constexpr qint64 chunkSize = 64 * 1024;

// A name of limits.d, as bytes: a name that is no valid text in the
// locale's encoding is still a file that the PAM module reads.
struct DropIn {
    QByteArray name;
    // Known from the directory itself; links and entries of unknown kind
    // are looked at when their turn comes.
    bool regular = false;
};

// Every entry that may be a file, hidden ones left out, in plain byte order
// of the names.
QList<DropIn> listDropIns()
{
    QList<DropIn> dropIns;
    DIR *directory = ::opendir(limitsDropInPath);
    if (!directory) {
        return dropIns;
    }
    while (const dirent *entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        if (entry->d_type == DT_REG || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            dropIns.append({QByteArray(entry->d_name), entry->d_type == DT_REG});
        }
    }
    ::closedir(directory);
    std::sort(dropIns.begin(), dropIns.end(), [](const DropIn &a, const DropIn &b) {
        return a.name < b.name;
    });
    return dropIns;
}

bool isRegularFile(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isRegularFile(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// True when errno says that nothing is there (any more) to be read.
bool nothingThere()
{
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
}

enum class Opening {
    Opened,
    Gone,
    Failed,
};

// Opens the drop-in @p dropIn by its real path, which @p path receives for
// the messages. Gone stands for an entry that is no file to be read (any
// more): removed since the directory was listed, a dangling link, a link to
// something else, or a file replaced by something else meanwhile. On
// Failed, @p error is the errno of the failed open.
Opening openDropIn(const DropIn &dropIn, QFile &file, QString &path, int &error)
{
    const QByteArray listed = QByteArray(limitsDropInPath) + '/' + dropIn.name;
    char *resolved = ::realpath(listed.constData(), nullptr);
    if (!resolved && nothingThere()) {
        return Opening::Gone;
    }
    // A path that cannot be resolved is opened as listed.
    const QByteArray real = resolved ? QByteArray(resolved) : listed;
    std::free(resolved);
    if (!dropIn.regular && !isRegularFile(real)) {
        return Opening::Gone;
    }
    // Not blocking, in case a pipe has taken the file's place since.
    const int fd = ::open(real.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    error = errno;
    path = QFile::decodeName(real);
    if (fd < 0) {
        return error == ENOENT || error == ENOTDIR ? Opening::Gone : Opening::Failed;
    }
    if (!isRegularFile(fd)) {
        ::close(fd);
        return Opening::Gone;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Only an invalid descriptor would be refused; the file would then fail
    // at its first read.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
    }
    return Opening::Opened;
}

QVariant toValue(const QString &text)
{
    if (text == QLatin1String("unlimited") || text == QLatin1String("infinity")) {
        return LimitsSyntax::noLimit;
    }
    if (text.startsWith(QLatin1Char('/'))) {
        return text;
    }
    // Anything that is not a number reads as 0.
    return text.toInt(nullptr, 10);
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Appends the record of the line [begin, end) unless it is a comment or has
// fewer than four columns. Columns after the fourth are never built.
void readLine(const char *begin, const char *end, QList<LimitsField> &fields)
{
    while (begin < end && isBlank(*begin)) {
        ++begin;
    }
    while (end > begin && isBlank(end[-1])) {
        --end;
    }
    if (begin == end || *begin == '#') {
        return;
    }
    // The text ends at a NUL byte, where the C string functions would end it too.
    if (const void *nul = std::memchr(begin, '\0', end - begin)) {
        end = static_cast<const char *>(nul);
    }
    // Only spaces separate columns: a tab stays inside its column.
    QString columns[4];
    int count = 0;
    for (const char *cursor = begin; count < 4; ++count) {
        while (cursor < end && *cursor == ' ') {
            ++cursor;
        }
        if (cursor == end) {
            return;
        }
        const char *columnEnd = static_cast<const char *>(std::memchr(cursor, ' ', end - cursor));
        if (!columnEnd) {
            columnEnd = end;
        }
        columns[count] = QString::fromLatin1(cursor, columnEnd - cursor);
        cursor = columnEnd;
    }
    LimitsField field;
    field.domain = columns[0];
    field.type = columns[1];
    field.item = columns[2];
    field.value = toValue(columns[3]);
    field.valueType = LimitsParser::valueType(field.item);
    fields.append(field);
}

// Cuts the bytes of a file, fed in chunks, into lines. A line that a chunk
// holds whole is read where it lies; only the parts of a line that spans
// chunks are kept, and none of a line longer than maxLineLength.
class LineSplitter
{
public:
    explicit LineSplitter(QList<LimitsField> &fields)
        : m_fields(fields)
    {
    }

    void feed(const char *data, qsizetype size)
    {
        const char *const end = data + size;
        while (data < end) {
            const char *lineFeed = static_cast<const char *>(std::memchr(data, '\n', end - data));
            if (!lineFeed) {
                keep(data, end);
                return;
            }
            if (m_pending.isEmpty() && !m_tooLong) {
                if (lineFeed - data <= maxLineLength) {
                    readLine(data, lineFeed, m_fields);
                }
            } else {
                keep(data, lineFeed);
                finish();
            }
            data = lineFeed + 1;
        }
    }

    // Ends the line in progress, the last one of a file without a line feed
    // at its end.
    void finish()
    {
        if (!m_tooLong) {
            readLine(m_pending.constData(), m_pending.constData() + m_pending.size(), m_fields);
        }
        m_pending.clear();
        m_tooLong = false;
    }

    // True while the rest of an overlong line streams past.
    bool skipping() const
    {
        return m_tooLong;
    }

private:
    void keep(const char *begin, const char *end)
    {
        if (m_tooLong) {
            return;
        }
        if (m_pending.size() + (end - begin) > maxLineLength) {
            m_pending.clear();
            m_tooLong = true;
            return;
        }
        m_pending.append(begin, end - begin);
    }

    QList<LimitsField> &m_fields;
    QByteArray m_pending;
    bool m_tooLong = false;
};

bool hasHoles(int fd)
{
    struct stat status;
    // Files of /proc say they are empty and would seem to hold no data.
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 && status.st_blocks * 512 < status.st_size;
}

// Moves past the hole at the read position, if there is one: its zeros hold
// no line feed, so they all belong to the overlong line being skipped.
// Returns false when no data follows.
bool skipHole(QFile &file)
{
    const qint64 position = file.pos();
    const off_t data = ::lseek(file.handle(), position, SEEK_DATA);
    if (data < 0) {
        return errno != ENXIO;
    }
    return data == position || file.seek(data);
}

// Appends one record per limit line of @p file. Returns false on a read error.
bool readLines(QFile &file, QList<LimitsField> &fields)
{
    LineSplitter lines(fields);
    const bool sparse = hasHoles(file.handle());
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        if (sparse && lines.skipping() && !skipHole(file)) {
            break;
        }
        const qint64 size = file.read(chunk.data(), chunk.size());
        if (size < 0) {
            return false;
        }
        if (size == 0) {
            break;
        }
        lines.feed(chunk.constData(), size);
    }
    lines.finish();
    return true;
}
}

LimitsParser::LimitsParser()
{
}

bool LimitsParser::readLimitsConf(QString &error)
{
    m_fields.clear();
    const QList<DropIn> dropIns = listDropIns();

    const QString mainPath = QString::fromLatin1(limitsConfPath);
    QFile mainFile(mainPath);
    if (!mainFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = i18n("Unable to open file \"%1\": %2.", mainPath, mainFile.errorString());
        return false;
    }
    if (!readLines(mainFile, m_fields)) {
        error = i18n("Unable to read file \"%1\": %2.", mainPath, mainFile.errorString());
        m_fields.clear();
        return false;
    }

    for (const DropIn &dropIn : dropIns) {
        QFile file;
        QString path;
        int openError = 0;
        switch (openDropIn(dropIn, file, path, openError)) {
        case Opening::Gone:
            continue;
        case Opening::Failed:
            error = i18n("Unable to open file \"%1\": %2.", path, qt_error_string(openError));
            return false;
        case Opening::Opened:
            break;
        }
        const qsizetype before = m_fields.size();
        if (!readLines(file, m_fields)) {
            error = i18n("Unable to read file \"%1\": %2.", path, file.errorString());
            m_fields.erase(m_fields.begin() + before, m_fields.end());
            return false;
        }
    }
    return true;
}

QList<LimitsField> LimitsParser::fields() const
{
    return m_fields;
}
