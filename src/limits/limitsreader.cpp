/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include "limitssyntax.h"

#include <KLocalizedString>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
const char limitsConfPath[] = "/etc/security/limits.conf";
const char limitsDropInPath[] = "/etc/security/limits.d";

// The main file first, then the drop-ins by name, links resolved.
QStringList configurationFiles()
{
    QStringList files{QString::fromLatin1(limitsConfPath)};
    const QFileInfoList dropIns = QDir(QString::fromLatin1(limitsDropInPath)).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &dropIn : dropIns) {
        // QDir::Files lets through links to pipes and devices, on which
        // reading would block or never end; isFile() follows the link.
        if (dropIn.isFile()) {
            files.append(dropIn.canonicalFilePath());
        }
    }
    return files;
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

// The text of @p line up to its first NUL byte, where the C string functions
// would end it too. (Qt 5's fromLatin1() of a byte array stopped there
// itself; Qt 6's keeps the bytes after it.)
QString latin1UpToNul(const QByteArray &line)
{
    return QString::fromLatin1(line.constData(), qstrnlen(line.constData(), line.size()));
}

// Appends one record per limit line of @p file; comments and lines of fewer
// than four columns are skipped.
void readLines(QFile &file, QList<LimitsField> &fields)
{
    // readLine() gives an empty array only at the end or on a read error;
    // atEnd() would loop for ever on a file that keeps failing.
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        line = line.trimmed();
        if (line.startsWith('#')) {
            continue;
        }
        // Only spaces separate columns: a tab stays inside its column.
        const QStringList columns = latin1UpToNul(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (columns.size() < 4) {
            continue;
        }
        LimitsField field;
        field.domain = columns.at(0);
        field.type = columns.at(1);
        field.item = columns.at(2);
        field.value = toValue(columns.at(3));
        field.valueType = LimitsParser::valueType(field.item);
        fields.append(field);
    }
}
}

LimitsParser::LimitsParser()
{
}

bool LimitsParser::readLimitsConf(QString &error)
{
    m_fields.clear();
    const QStringList files = configurationFiles();
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = i18n("Unable to open file \"%1\": %2.", path, file.errorString());
            return false;
        }
        readLines(file, m_fields);
    }
    return true;
}

QList<LimitsField> LimitsParser::fields() const
{
    return m_fields;
}
