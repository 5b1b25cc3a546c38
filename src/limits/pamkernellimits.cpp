/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamkernellimits.h"

#include "pamlines.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

const char *const pamRlimitNames[pamRlimitCount] = {
    "cpu",
    "fsize",
    "data",
    "stack",
    "core",
    "rss",
    "nproc",
    "nofile",
    "memlock",
    "as",
    "locks",
    "sigpending",
    "msgqueue",
    "nice",
    "rtprio",
    "rttime",
};

namespace
{
// The names of "/proc/1/limits", by RLIMIT_* index, as the module lists them.
const char *const kernelNames[pamRlimitCount] = {
    "Max cpu time",
    "Max file size",
    "Max data size",
    "Max stack size",
    "Max core file size",
    "Max resident set",
    "Max processes",
    "Max open files",
    "Max locked memory",
    "Max address space",
    "Max file locks",
    "Max pending signals",
    "Max msgqueue size",
    "Max nice priority",
    "Max realtime priority",
    "Max realtime timeout",
};

// The module's buffer for a line of "/proc/1/limits" in 1.5.2 (fgets); 1.7.0
// uses getline().
constexpr int kernelLineBuffer = 256;

// str2rlim_t(): no check at all, so a word that is no number reads as 0.
quint64 kernelValue(const char *word)
{
    if (std::strcmp(word, "unlimited") == 0) {
        return RLIM_INFINITY;
    }
    return std::strtoull(word, nullptr, 10);
}

// The module finds the columns of one line by stepping back from its end over
// blanks, then over one word, so that the name may hold blanks. A line of the
// header's length has a unit, which is stepped over first. Each step that
// reaches the line's first byte gives up on the line, as the module's macros
// do with "continue".
class KernelLine
{
public:
    explicit KernelLine(QByteArray &line)
        : m_line(line.data())
        , m_pos(int(std::strlen(line.constData())))
    {
    }

    // LIMITS_SKIP_WHITESPACE: ends the word before the blanks.
    bool skipBlanks()
    {
        --m_pos;
        while (m_pos > 0 && m_line[m_pos] == ' ') {
            --m_pos;
        }
        if (m_pos <= 0) {
            return false;
        }
        m_line[m_pos + 1] = '\0';
        return true;
    }

    // LIMITS_MARK_ITEM: the word that ends here.
    bool markWord(const char *&word)
    {
        --m_pos;
        while (m_pos > 0 && m_line[m_pos] != ' ') {
            --m_pos;
        }
        if (m_pos <= 0) {
            return false;
        }
        word = m_line + m_pos + 1;
        return true;
    }

private:
    char *m_line;
    int m_pos;
};

struct KernelEntry {
    int item = -1;
    quint64 soft = 0;
    quint64 hard = 0;
};

KernelEntry parseKernelLine(QByteArray line, bool hasUnit)
{
    KernelLine scan(line);
    const char *soft = nullptr;
    const char *hard = nullptr;
    if (hasUnit && !(scan.skipBlanks() && scan.markWord(hard))) {
        return KernelEntry();
    }
    if (!(scan.skipBlanks() && scan.markWord(hard) && scan.skipBlanks() && scan.markWord(soft) && scan.skipBlanks())) {
        return KernelEntry();
    }
    KernelEntry entry;
    entry.item = PamKernelLimits::itemOfKernelName(QByteArray(line.constData()));
    entry.soft = kernelValue(soft);
    entry.hard = kernelValue(hard);
    return entry;
}

// init_limits(): the value of an item missing from init's limits.
PamStartLimit moduleDefault(int item)
{
    const quint64 infinity = RLIM_INFINITY;
    PamStartLimit limit;
    limit.origin = PamStartLimit::Default;
    switch (item) {
    case RLIMIT_CPU:
    case RLIMIT_FSIZE:
    case RLIMIT_DATA:
    case RLIMIT_RSS:
    case RLIMIT_NPROC:
    case RLIMIT_AS:
    case RLIMIT_LOCKS:
        limit.soft = limit.hard = infinity;
        break;
    case RLIMIT_MEMLOCK:
        limit.soft = limit.hard = quint64(std::max<long>(sysconf(_SC_PAGESIZE), 64 * 1024));
        break;
    case RLIMIT_SIGPENDING:
        limit.soft = limit.hard = 16382;
        break;
    case RLIMIT_MSGQUEUE:
        limit.soft = limit.hard = 819200;
        break;
    case RLIMIT_CORE:
        limit.soft = 0;
        limit.hard = infinity;
        break;
    case RLIMIT_STACK:
        limit.soft = 8192 * 1024;
        limit.hard = infinity;
        break;
    case RLIMIT_NOFILE:
        limit.soft = limit.hard = 1024;
        break;
    default:
        return PamStartLimit();
    }
    return limit;
}
}

int PamKernelLimits::itemOfKernelName(const QByteArray &name)
{
    for (int item = 0; item < pamRlimitCount; ++item) {
        if (name == kernelNames[item]) {
            return item;
        }
    }
    return -1;
}

PamStartLimits PamKernelLimits::startLimits(const QByteArray &content, SessionLimits::RuleSet ruleSet)
{
    PamStartLimits limits;
    int headerLength = 0;
    const int bufferSize = ruleSet == SessionLimits::Debian12 ? kernelLineBuffer : 0;
    for (const PamLine &read : pamLines(content, bufferSize)) {
        QByteArray line = pamCString(read.bytes);
        if (line.size() < 2) {
            continue;
        }
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        if (headerLength == 0 && line.startsWith("Limit")) {
            headerLength = line.size();
            continue;
        }
        const KernelEntry entry = parseKernelLine(line, line.size() == headerLength);
        if (entry.item < 0) {
            continue;
        }
        limits[entry.item].origin = PamStartLimit::Init;
        limits[entry.item].soft = entry.soft;
        limits[entry.item].hard = entry.hard;
    }

    // Larger soft limits break programs that still use select(); systemd
    // raises its own.
    PamStartLimit &files = limits[RLIMIT_NOFILE];
    if (files.origin == PamStartLimit::Init && files.soft > FD_SETSIZE) {
        files.soft = FD_SETSIZE;
    }

    for (int item = 0; item < pamRlimitCount; ++item) {
        if (limits[item].origin == PamStartLimit::Unset) {
            limits[item] = moduleDefault(item);
        }
    }
    return limits;
}

bool PamKernelLimits::numberFromFile(const QByteArray &content, SessionLimits::RuleSet ruleSet, quint64 &number)
{
    const QList<PamLine> lines = pamLines(content, ruleSet == SessionLimits::Debian12 ? 128 : 0);
    if (lines.isEmpty()) {
        return false;
    }
    const QByteArray first = pamCString(lines.first().bytes);
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(first.constData(), &end, 10);
    if (end == first.constData() || (value == ULLONG_MAX && errno != 0)) {
        return false;
    }
    number = value;
    return true;
}
