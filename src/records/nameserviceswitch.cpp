/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "nameserviceswitch.h"

#include <QFile>
#include <QList>

#include <cstring>
#include <initializer_list>

// The reading follows glibc's (nss_database.c, nss_action_parse.c): a line
// is a database name, ended by white space or a colon, then any white space
// and colons, then the sources. A line without both is passed over; the
// last line of a database counts; a list of actions that does not parse
// makes glibc refuse the whole file. There are no comments: a "#" is read
// as a source name, which keeps a commented-out line from naming a database.
//
// glibc takes a line from getline() only while the end of the file has not
// been reached: a last line without its newline meets the end and is never
// parsed, whatever it says, and a read error refuses the whole file.

namespace
{
const char configurationPath[] = "/etc/nsswitch.conf";

enum class Sources {
    FilesFirst, // "files" first, with the default actions
    Other, // anything else, no sources at all among them
    Unparsable,
};

// isspace() in the C locale, which is what glibc reads the file in.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char *skipSpaces(const char *text)
{
    while (*text && isSpace(*text)) {
        ++text;
    }
    return text;
}

// Moves @p text past a word that ends at white space, "=", "]" or the end.
bool readWordOf(const char *&text, std::initializer_list<const char *> words)
{
    const char *begin = text;
    while (*text && !isSpace(*text) && *text != '=' && *text != ']') {
        ++text;
    }
    const std::size_t length = text - begin;
    for (const char *word : words) {
        if (std::strlen(word) == length && qstrnicmp(begin, word, length) == 0) {
            return true;
        }
    }
    return false;
}

// Moves @p text, at a "[", past the "]" of its list of "STATUS=ACTION"
// criteria, each status maybe negated with "!".
bool skipCriteria(const char *&text)
{
    text = skipSpaces(text + 1);
    do {
        if (*text == '!') {
            ++text;
        }
        if (!readWordOf(text, {"SUCCESS", "UNAVAIL", "NOTFOUND", "TRYAGAIN"})) {
            return false;
        }
        text = skipSpaces(text);
        if (*text != '=') {
            return false;
        }
        text = skipSpaces(text + 1);
        if (!readWordOf(text, {"RETURN", "CONTINUE", "MERGE"})) {
            return false;
        }
        text = skipSpaces(text);
    } while (*text != ']');
    ++text;
    return true;
}

Sources readSources(const char *text)
{
    Sources sources = Sources::Other;
    bool first = true;
    while (true) {
        text = skipSpaces(text);
        const char *name = text;
        while (*text && !isSpace(*text) && *text != '[') {
            ++text;
        }
        // A second list of criteria in a row ends the sources, as the end does.
        if (text == name) {
            return sources;
        }
        const bool files = QByteArray::fromRawData(name, text - name) == "files";
        text = skipSpaces(text);
        bool ownActions = false;
        if (*text == '[') {
            if (!skipCriteria(text)) {
                return Sources::Unparsable;
            }
            ownActions = true;
        }
        if (first) {
            sources = files && !ownActions ? Sources::FilesFirst : Sources::Other;
            first = false;
        }
    }
}
}

bool NameServiceSwitch::groupsFromFilesFirst()
{
    QFile file(QString::fromLatin1(configurationPath));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray configuration = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    return groupsFromFilesFirst(configuration);
}

bool NameServiceSwitch::groupsFromFilesFirst(const QByteArray &configuration)
{
    Sources groupSources = Sources::Other;
    const QList<QByteArray> pieces = configuration.split('\n');
    // The last piece follows the last newline: nothing, or the line without
    // a newline that glibc never parses.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        // glibc's lines keep their newline; a NUL ends a line early, as it
        // ends glibc's string.
        const QByteArray line = pieces.at(i) + '\n';
        const char *text = skipSpaces(line.constData());
        const char *name = text;
        while (*text && !isSpace(*text) && *text != ':') {
            ++text;
        }
        if (!*text || text == name) {
            continue;
        }
        const bool group = QByteArray::fromRawData(name, text - name) == "group";
        while (*text && (isSpace(*text) || *text == ':')) {
            ++text;
        }
        // Only glibc's own databases are parsed, and any of them that does
        // not parse spoils the file; checking every line is on the safe side.
        const Sources sources = readSources(text);
        if (sources == Sources::Unparsable) {
            return false;
        }
        if (group) {
            groupSources = sources;
        }
    }
    return groupSources == Sources::FilesFirst;
}
