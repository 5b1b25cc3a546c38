/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamstack.h"

#include <QFile>

namespace
{
// libpam's limit on nested includes and substacks.
const int maximumDepth = 16;
// How many files one stack may read, an include read again counting again.
// libpam follows every include of every level, so that a file including
// itself twice is read 2^16 times over; real stacks read a handful.
const int maximumFiles = 1024;

struct LogicalLine {
    int number = 0;
    QByteArray text;
};

// The configuration lines of a file as libpam assembles them: a backslash
// at the end joins the next line (unless a "#" ends this one first), "#"
// starts a comment, leading blanks go.
QList<LogicalLine> logicalLines(const QByteArray &content)
{
    QList<LogicalLine> lines;
    LogicalLine pending;
    int number = 0;
    for (QByteArray physical : content.split('\n')) {
        ++number;
        const int nul = physical.indexOf('\0');
        if (nul >= 0) {
            physical.truncate(nul);
        }
        if (pending.text.isEmpty()) {
            pending.number = number;
        }
        QByteArray text = physical;
        bool continued = false;
        const QByteArray right = text.trimmed();
        if (right.endsWith('\\') && !text.contains('#')) {
            text = text.left(text.lastIndexOf('\\')) + ' ';
            continued = true;
        }
        const int comment = text.indexOf('#');
        if (comment >= 0) {
            text.truncate(comment);
        }
        int start = 0;
        while (start < text.size() && (text.at(start) == ' ' || text.at(start) == '\t')) {
            ++start;
        }
        pending.text += text.mid(start);
        if (!continued) {
            if (!pending.text.trimmed().isEmpty()) {
                lines.append(pending);
            }
            pending = LogicalLine();
        }
    }
    if (!pending.text.trimmed().isEmpty()) {
        lines.append(pending);
    }
    return lines;
}

bool isDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// libpam's tokens: words between blanks, or "[...]" as one, where "\]"
// stands for "]".
QList<QByteArray> tokens(const QByteArray &text)
{
    QList<QByteArray> result;
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && isDelimiter(text.at(i))) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        QByteArray token;
        if (text.at(i) == '[') {
            ++i;
            while (i < text.size() && text.at(i) != ']') {
                if (text.at(i) == '\\' && i + 1 < text.size() && text.at(i + 1) == ']') {
                    ++i;
                }
                token += text.at(i++);
            }
            ++i;
        } else {
            while (i < text.size() && !isDelimiter(text.at(i))) {
                token += text.at(i++);
            }
        }
        result.append(token);
    }
    return result;
}

QString includedPath(const QString &directory, const QByteArray &name)
{
    const QString decoded = QFile::decodeName(name);
    return decoded.startsWith(QLatin1Char('/')) ? decoded : directory + QLatin1Char('/') + decoded;
}

class StackReader
{
public:
    StackReader(const QString &directory, const QByteArray &type)
        : m_directory(directory)
        , m_type(type.toLower())
    {
    }

    // False where the file cannot be opened, as libpam's reader fails.
    bool read(const QString &path, int depth)
    {
        QFile file(path);
        if (depth >= maximumDepth || m_filesRead >= maximumFiles || !file.open(QIODevice::ReadOnly)) {
            return false;
        }
        ++m_filesRead;
        for (const LogicalLine &line : logicalLines(file.readAll())) {
            readLine(path, line, depth);
        }
        return true;
    }

    QList<PamStack::ModuleLine> lines() const
    {
        return m_lines;
    }

private:
    void readLine(const QString &path, const LogicalLine &line, int depth)
    {
        QList<QByteArray> words = tokens(line.text);
        if (words.isEmpty()) {
            return;
        }
        QByteArray type = words.takeFirst();
        if (type.startsWith('-')) {
            type = type.mid(1);
        }
        type = type.toLower();
        if (type == "@include") {
            if (!words.isEmpty()) {
                read(includedPath(m_directory, words.constFirst()), depth + 1);
            }
            return;
        }
        if (type != m_type || words.size() < 2) {
            return;
        }
        const QByteArray control = words.takeFirst().toLower();
        if (control == "include" || control == "substack") {
            read(includedPath(m_directory, words.constFirst()), depth + 1);
            return;
        }
        PamStack::ModuleLine module;
        module.file = path;
        module.line = line.number;
        module.module = words.takeFirst();
        module.arguments = words;
        m_lines.append(module);
    }

    QString m_directory;
    QByteArray m_type;
    QList<PamStack::ModuleLine> m_lines;
    int m_filesRead = 0;
};
}

QList<PamStack::ModuleLine> PamStack::moduleLines(const QString &directory, const QString &service, const QByteArray &type)
{
    StackReader reader(directory, type);
    if (!reader.read(directory + QLatin1Char('/') + service.toLower(), 0)) {
        reader.read(directory + QStringLiteral("/other"), 0);
    }
    return reader.lines();
}

const PamStack::ModuleLine *PamStack::findModule(const QList<ModuleLine> &lines, const QByteArray &name)
{
    for (const ModuleLine &line : lines) {
        const int slash = line.module.lastIndexOf('/');
        if (line.module.mid(slash + 1) == name) {
            return &line;
        }
    }
    return nullptr;
}
