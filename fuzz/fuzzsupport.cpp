/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "fuzzsupport.h"

#include "systemfixture.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{
void useOffscreenPlatform()
{
    // True for a variable that is unset and for one set to nothing, so both get the offscreen
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void silenceMessages()
{
    // This affects Qt's own messages only: requireFixture() and fail() write to stderr directly
    // and are still seen.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

QList<Section> sections(const uint8_t *data, size_t size)
{
    // Wraps the bytes without copying them, so they must stay in place while the lines are cut.
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    // Starting with one unnamed section means last() has an element from the first line on, and
    // empty input still gives one section.
    QList<Section> result{Section()};
    int lineStart = 0;
    while (lineStart < input.size()) {
        int lineEnd = input.indexOf('\n', lineStart);
        // The end lies after the line feed, or at the end of the input if there is none.
        // "ab\n%%x\nc" is cut at 3, 7 and 8, giving "ab\n" unnamed and "c" named "x".
        lineEnd = lineEnd < 0 ? input.size() : lineEnd + 1;
        const QByteArray line = input.mid(lineStart, lineEnd - lineStart);
        if (line.startsWith("%%")) {
            result.append(Section{line.mid(2).trimmed(), QByteArray()});
        } else {
            result.last().content += line;
        }
        lineStart = lineEnd;
    }
    return result;
}

QList<Section> sections(const uint8_t *data, size_t size, int count)
{
    QList<Section> result = sections(data, size);
    while (result.size() < count) {
        result.append(Section());
    }
    return result.mid(0, count);
}

void requireFixture()
{
    const QString reason = SystemFixture::inactiveReason();
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "needs the system fixture: %s\n", qPrintable(reason));
        std::abort();
    }
}

void fail(const QByteArray &what)
{
    std::fprintf(stderr, "%s\n", what.constData());
    // Flushed first because abort() need not write out buffered output.
    std::fflush(stderr);
    std::abort();
}
}
