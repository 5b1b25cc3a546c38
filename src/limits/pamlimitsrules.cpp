/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "pamlimitsrules.h"

#include "pamkernellimits.h"
#include "pamlines.h"

#include <KLocalizedString>

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <sys/resource.h>

namespace
{
// The module's line buffer in 1.5.2 (fgets); 1.7.0 reads by getline().
constexpr int configLineBuffer = 1024;
// The size of the module's chroot_dir, whose last byte ends the string.
constexpr int chrootDirSize = 8092;

enum ItemCode {
    ItemLogins = 100,
    ItemSystemLogins,
    ItemPriority,
    ItemNoNewPrivs,
    ItemChroot,
};

enum RangeKind {
    RangeError = -1,
    RangeNone = 0,
    RangeOne = 1, // ":id"
    RangeFrom = 2, // "min:"
    RangeBetween = 3, // "min:max"
};

// process_limit()'s names: those of the rlimits, then the others.
int itemCode(const PamBytes &item)
{
    // Compared by length first: this runs for every line.
    static const auto lengths = [] {
        std::array<int, pamConfigurableRlimitCount> lengths{};
        for (int code = 0; code < pamConfigurableRlimitCount; ++code) {
            lengths[code] = int(std::strlen(pamRlimitNames[code]));
        }
        return lengths;
    }();
    for (int code = 0; code < pamConfigurableRlimitCount; ++code) {
        if (item.size() == lengths[code] && std::memcmp(item.constData(), pamRlimitNames[code], size_t(lengths[code])) == 0) {
            return code;
        }
    }
    if (item == "maxlogins") {
        return ItemLogins;
    }
    if (item == "maxsyslogins") {
        return ItemSystemLogins;
    }
    if (item == "priority") {
        return ItemPriority;
    }
    if (item == "nonewprivs") {
        return ItemNoNewPrivs;
    }
    if (item == "chroot") {
        return ItemChroot;
    }
    return -1;
}

bool isLoginItem(int code)
{
    return code == ItemLogins || code == ItemSystemLogins;
}

bool isUnlimitedWord(const PamBytes &value)
{
    return value == "-1" || value == "-" || value == "unlimited" || value == "infinity";
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A column as the reader of a message sees it: control characters spelled
// out, so that a stray "\r" shows.
QString displayed(const PamBytes &bytes)
{
    const QByteArray column = bytes.toByteArray();
    QByteArray text;
    for (const char c : column) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            text += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            text += c;
        }
    }
    return pamDecodedName(text);
}

// The kind of domain a line names, for the checks that depend on it where the
// line is not for this account.
int classOfForm(const PamBytes &domain)
{
    if (domain.startsWith('@')) {
        return PamClassGroup;
    }
    if (domain == "%") {
        return PamClassAll;
    }
    if (domain.startsWith('%')) {
        return PamClassAllGroup;
    }
    if (domain == "*") {
        return PamClassDefault;
    }
    return PamClassUser;
}

quint64 scaled(quint64 value, quint64 factor)
{
    if (value == RLIM_INFINITY) {
        return value;
    }
    return value >= RLIM_INFINITY / factor ? quint64(RLIM_INFINITY) : value * factor;
}
}

PamSource PamSource::stored() const
{
    PamSource copy = *this;
    if (copy.bytes.isNull()) {
        copy.bytes = view.toByteArray();
    }
    if (fileName) {
        copy.file = *fileName;
    }
    copy.view = PamBytes();
    copy.fileName = nullptr;
    return copy;
}

SessionLimits::Source PamSource::toSource() const
{
    SessionLimits::Source source;
    source.kind = kind;
    if (kind == SessionLimits::Source::Line) {
        source.file = file;
        source.line = line;
        source.text = pamLineText(bytes);
    }
    return source;
}

struct PamLimitsRules::Columns {
    PamBytes domain;
    PamBytes type;
    PamBytes item;
    PamBytes value;
    int count = 0;
    // The lower-case columns, where a capital letter needs them.
    QByteArray typeStorage;
    QByteArray itemStorage;
    QByteArray valueStorage;
};

struct PamLimitsRules::Range {
    int kind = RangeNone;
    uid_t min = uid_t(-1);
    uid_t max = uid_t(-1);
};

struct PamLimitsRules::Effect {
    int item = -1;
    bool soft = false;
    bool hard = false;
    int number = 0;
    quint64 rlimit = 0;
    PamBytes chrootDir;
    // false where process_limit() returns before it sets anything
    bool applies = false;
    bool reported = false;
    SessionLimits::IgnoreReason reason = SessionLimits::InvalidLine;
    QString reasonText;
};

QString pamLineText(const QByteArray &bytes)
{
    QByteArray text = pamCString(bytes);
    if (text.endsWith('\n')) {
        text.chop(1);
    }
    if (text.endsWith('\r')) {
        text.chop(1);
    }
    return pamDecodedName(text);
}

PamLimitsRules::PamLimitsRules(SessionLimits::RuleSet ruleSet, const PamAccount &account, bool hasNrOpen, quint64 nrOpen)
    : m_ruleSet(ruleSet)
    , m_account(account)
    , m_root(account.uid == 0)
    , m_hasNrOpen(hasNrOpen)
    , m_nrOpen(nrOpen)
    , m_membership(account.name, account.gid)
{
}

int PamLimitsRules::lineBufferSize() const
{
    return m_ruleSet == SessionLimits::Debian12 ? configLineBuffer : 0;
}

bool PamLimitsRules::listsIgnored() const
{
    return m_ignored && m_ignored->size() < listedIgnoredLines;
}

PamLimitsRules::Range PamLimitsRules::parseRange(const PamBytes &column)
{
    Range range;
    const int colon = column.indexOf(':');
    if (colon < 0) {
        return range;
    }
    // The column may share the line's buffer: strtoul() needs its end.
    QVarLengthArray<char, 64> domain(column.size() + 1);
    std::memcpy(domain.data(), column.constData(), size_t(column.size()));
    domain[column.size()] = '\0';
    const char *text = domain.constData();
    if (text[0] == '@' || text[0] == '%') {
        ++text;
    }
    char *end = nullptr;
    range.kind = RangeBetween;
    if (text[0] == ':') {
        range.kind = RangeOne;
    } else {
        errno = 0;
        // strtoul() into a uid_t: "-1" and numbers above 2^32 wrap.
        range.min = uid_t(std::strtoul(text, &end, 10));
        if (errno != 0 || end == text || *end != ':') {
            range.kind = RangeError;
            return range;
        }
    }
    const char *maximum = domain.constData() + colon + 1;
    if (*maximum == '\0') {
        range.kind = range.kind == RangeOne ? RangeError : RangeFrom;
        return range;
    }
    errno = 0;
    range.max = uid_t(std::strtoul(maximum, &end, 10));
    if (errno != 0 || end == maximum || *end != '\0') {
        range.kind = RangeError;
        return range;
    }
    if (range.kind == RangeOne) {
        range.min = range.max;
    }
    return range;
}

PamLimitsRules::Columns PamLimitsRules::splitColumns(const PamBytes &line) const
{
    Columns columns;
    PamBytes *fields[] = {&columns.domain, &columns.type, &columns.item, &columns.value};
    const int size = line.size();
    int pos = 0;
    if (m_ruleSet == SessionLimits::Debian12) {
        // sscanf("%s%s%s%s"): words at any white space; a fifth is not read.
        while (columns.count < 4) {
            while (pos < size && pamIsSpace(line[pos])) {
                ++pos;
            }
            if (pos >= size) {
                break;
            }
            const int start = pos;
            while (pos < size && !pamIsSpace(line[pos])) {
                ++pos;
            }
            *fields[columns.count++] = PamBytes(line.constData() + start, pos - start);
        }
        return columns;
    }

    // strtok_r(" \t") for three columns; the value is the rest after the
    // blank that ended the item, trimmed of blanks only.
    for (int field = 0; field < 3; ++field) {
        while (pos < size && isBlank(line[pos])) {
            ++pos;
        }
        if (pos >= size) {
            return columns;
        }
        const int start = pos;
        while (pos < size && !isBlank(line[pos])) {
            ++pos;
        }
        *fields[field] = PamBytes(line.constData() + start, pos - start);
        ++columns.count;
        if (pos < size) {
            ++pos;
        }
    }
    int start = pos;
    int end = size;
    while (start < end && isBlank(line[start])) {
        ++start;
    }
    while (end > start && isBlank(line[end - 1])) {
        --end;
    }
    if (start < end) {
        columns.value = PamBytes(line.constData() + start, end - start);
        ++columns.count;
    }
    return columns;
}

int PamLimitsRules::matchingClass(const PamBytes &domain, const Range &range)
{
    if (domain == m_account.name) {
        return PamClassUser;
    }
    if (domain.startsWith('@') && !m_root) {
        switch (range.kind) {
        case RangeNone:
            return m_membership.isMemberOf(domain.constData() + 1, domain.size() - 1) ? PamClassGroup : -1;
        case RangeOne:
            return m_membership.isMemberOf(gid_t(range.max)) ? PamClassGroup : -1;
        case RangeBetween:
            // The ranges of "@" are of the primary GID only.
            return m_account.gid <= range.max && m_account.gid >= range.min ? PamClassGroup : -1;
        case RangeFrom:
            return m_account.gid >= range.min ? PamClassGroup : -1;
        }
        return -1;
    }
    if (domain.startsWith('%') && !m_root) {
        if (range.kind == RangeNone) {
            if (domain == "%") {
                return PamClassAll;
            }
            return m_membership.isMemberOf(domain.constData() + 1, domain.size() - 1) ? PamClassAllGroup : -1;
        }
        if (range.kind == RangeOne) {
            return m_membership.isMemberOf(gid_t(range.max)) ? PamClassAllGroup : -1;
        }
        return -1;
    }
    // Root gets here with its "@" and "%" lines too: their ranges are then
    // taken for UID ranges.
    switch (range.kind) {
    case RangeNone:
        return domain == "*" && !m_root ? PamClassDefault : -1;
    case RangeOne:
    case RangeBetween:
        return m_account.uid <= range.max && m_account.uid >= range.min ? PamClassUser : -1;
    case RangeFrom:
        return m_account.uid >= range.min ? PamClassUser : -1;
    }
    return -1;
}

bool PamLimitsRules::stopsReading(const PamBytes &domain, const Range &range)
{
    if (domain == m_account.name) {
        return true;
    }
    // Unlike the four-column lines, these count for root as well.
    if (domain.startsWith('@')) {
        switch (range.kind) {
        case RangeNone:
            return m_membership.isMemberOf(domain.constData() + 1, domain.size() - 1);
        case RangeOne:
            return m_membership.isMemberOf(gid_t(range.max));
        case RangeBetween:
            return m_account.gid <= range.max && m_account.gid >= range.min;
        case RangeFrom:
            return m_account.gid >= range.min;
        }
        return false;
    }
    // "*", "%" and "%group" never stop; "%:id" and "%min:max" are UID forms here.
    switch (range.kind) {
    case RangeNone:
        return false;
    case RangeOne:
    case RangeBetween:
        return m_account.uid <= range.max && m_account.uid >= range.min;
    case RangeFrom:
        return m_account.uid >= range.min;
    }
    return false;
}

PamLimitsRules::Effect PamLimitsRules::interpret(const Columns &columns, int sourceClass) const
{
    Effect effect;
    effect.item = itemCode(columns.item);
    if (effect.item < 0) {
        effect.reported = true;
        effect.reason = SessionLimits::UnknownItem;
        effect.reasonText = !listsIgnored() ? QString() : i18nc("@info why pam_limits passes over a line", "The item “%1” is not known.", displayed(columns.item));
        return effect;
    }

    if (columns.type == "soft") {
        effect.soft = true;
    } else if (columns.type == "hard") {
        effect.hard = true;
    } else if (columns.type == "-") {
        effect.soft = effect.hard = true;
    } else if (!isLoginItem(effect.item) && effect.item != ItemNoNewPrivs) {
        effect.reported = true;
        effect.reason = SessionLimits::UnknownType;
        effect.reasonText = !listsIgnored() ? QString() : i18nc("@info why pam_limits passes over a line", "The type “%1” is none of “soft”, “hard” and “-”.", displayed(columns.type));
        return effect;
    }

    const PamBytes &value = columns.value;
    const char *text = value.constData();
    char *end = nullptr;
    if (effect.item == ItemNoNewPrivs) {
        if (value == "1") {
            effect.number = 1;
        } else if (value != "0") {
            // Only logged: the line still sets the flag, to 0.
            effect.reported = true;
            effect.reason = SessionLimits::BadValue;
            effect.reasonText = !listsIgnored()
                ? QString()
                : i18nc("@info why pam_limits passes over a line", "The value “%1” is neither 0 nor 1; it is taken as 0.", displayed(value));
        }
    } else if (effect.item != ItemPriority && effect.item != RLIMIT_NICE && isUnlimitedWord(value)) {
        effect.number = -1;
        effect.rlimit = RLIM_INFINITY;
    } else if (effect.item == ItemPriority || effect.item == RLIMIT_NICE || isLoginItem(effect.item)) {
        const long number = std::strtol(text, &end, 10);
        effect.number = int(std::clamp<long>(number, INT_MIN, INT_MAX));
        if (effect.number == 0 && end == text) {
            effect.reported = true;
        }
    } else if (effect.item != ItemChroot) {
        effect.rlimit = std::strtoull(text, &end, 10);
        if (effect.rlimit == 0 && end == text) {
            effect.reported = true;
        }
    }
    if (effect.reported && effect.item != ItemNoNewPrivs) {
        effect.reason = SessionLimits::BadValue;
        effect.reasonText = !listsIgnored() ? QString() : i18nc("@info why pam_limits passes over a line", "The value “%1” is not a number.", displayed(value));
        return effect;
    }

    if ((sourceClass == PamClassAll || sourceClass == PamClassAllGroup) && effect.item != ItemLogins) {
        effect.reported = true;
        effect.reason = SessionLimits::LoginsOnlyDomain;
        effect.reasonText = !listsIgnored() ? QString() : i18nc("@info why pam_limits passes over a line; %1 is a domain such as %users",
                                  "The domain “%1” is for maxlogins only, not for “%2”.",
                                  displayed(columns.domain),
                                  displayed(columns.item));
        return effect;
    }
    effect.applies = true;
    return effect;
}

quint64 PamLimitsRules::toSetrlimitUnits(int item, quint64 value, int number) const
{
    switch (item) {
    case RLIMIT_CPU:
        return scaled(value, 60);
    case RLIMIT_FSIZE:
    case RLIMIT_DATA:
    case RLIMIT_STACK:
    case RLIMIT_CORE:
    case RLIMIT_RSS:
    case RLIMIT_MEMLOCK:
    case RLIMIT_AS:
        return scaled(value, 1024);
    case RLIMIT_NICE:
        return quint64(20 - qBound(-20, number, 19));
    case RLIMIT_NOFILE: {
        // The kernel takes no more than fs.nr_open; if that cannot be read,
        // the module keeps RLIM_INFINITY and setrlimit() fails, unnoticed.
        if (value == RLIM_INFINITY && m_hasNrOpen) {
            return m_nrOpen;
        }
        return value;
    }
    default:
        return value;
    }
}

void PamLimitsRules::apply(const Effect &effect, int sourceClass, const PamSource &source, PamLimitsState &state) const
{
    switch (effect.item) {
    case ItemChroot:
        // Whatever the type and the class: the last line wins.
        state.chrootDir = QByteArray(effect.chrootDir.constData(), qMin(effect.chrootDir.size(), chrootDirSize - 1));
        state.chrootSource = source.stored();
        return;
    case ItemPriority:
        state.prioritySet = true;
        state.priority = effect.number;
        state.prioritySource = source.stored();
        return;
    case ItemNoNewPrivs:
        state.noNewPrivsSet = true;
        state.noNewPrivs = effect.number != 0;
        state.noNewPrivsSource = source.stored();
        return;
    case ItemLogins:
    case ItemSystemLogins:
        if (state.loginClass < sourceClass) {
            return;
        }
        state.loginLimit = effect.number;
        state.loginClass = sourceClass;
        state.loginSource = source.stored();
        return;
    default:
        break;
    }

    const quint64 value = toSetrlimitUnits(effect.item, effect.rlimit, effect.number);
    PamLimitPart &soft = state.soft[effect.item];
    PamLimitPart &hard = state.hard[effect.item];
    if (effect.soft) {
        // A "-" line whose soft part is taken by a more specific line
        // leaves the hard part alone too: the module returns here.
        if (soft.sourceClass < sourceClass) {
            return;
        }
        soft = PamLimitPart{value, sourceClass, source.stored()};
    }
    if (effect.hard && hard.sourceClass >= sourceClass) {
        // The soft part's copy, where it took one: the same line.
        hard = PamLimitPart{value, sourceClass, effect.soft ? soft.source : source.stored()};
    }
}

void PamLimitsRules::report(const PamSource &source, SessionLimits::IgnoreReason reason, const QString &text)
{
    ++*m_ignoredCount;
    if (!listsIgnored()) {
        return;
    }
    SessionLimits::IgnoredLine line;
    line.file = source.fileName ? *source.fileName : source.file;
    line.line = source.line;
    line.text = pamLineText(source.bytes.isNull() ? source.view.toByteArray() : source.bytes);
    line.reason = reason;
    line.reasonText = text;
    m_ignored->append(line);
}

void PamLimitsRules::applyLine(const Columns &columns, const Range &range, const PamSource &source, PamLimitsState &state)
{
    const int sourceClass = matchingClass(columns.domain, range);
    if (sourceClass < 0 && columns.domain.startsWith('%') && (range.kind == RangeFrom || range.kind == RangeBetween)) {
        report(source,
               SessionLimits::UnsupportedRange,
               !listsIgnored() ? QString()
                               : i18nc("@info why pam_limits passes over a line", "A “%” domain cannot give a GID range, as “%1” does.", displayed(columns.domain)));
        return;
    }
    Effect effect = interpret(columns, sourceClass >= 0 ? sourceClass : classOfForm(columns.domain));
    if (effect.reported) {
        report(source, effect.reason, effect.reasonText);
    }
    if (sourceClass < 0) {
        return;
    }
    // Set as soon as the item is known, even where the line goes no further.
    if (effect.item == ItemLogins) {
        state.countsSystemLogins = false;
    } else if (effect.item == ItemSystemLogins) {
        state.countsSystemLogins = true;
    }
    if (effect.applies) {
        effect.chrootDir = columns.value;
        apply(effect, sourceClass, source, state);
    }
}

bool PamLimitsRules::applyFile(const QString &fileName,
                               PamLineReader &reader,
                               PamLimitsState &state,
                               QList<SessionLimits::IgnoredLine> &ignored,
                               int &ignoredCount,
                               PamSource &stopLine)
{
    m_ignored = &ignored;
    m_ignoredCount = &ignoredCount;
    PamBytes read;
    int number = 0;
    while (reader.next(read, number)) {
        // The module's string functions end the line at a NUL.
        const int size = read.size();
        const char *bytes = read.constData();
        int start = 0;
        while (start < size && pamIsSpace(bytes[start])) {
            ++start;
        }
        // Every line the reader hands over ends with its '\n' or a NUL.
        const int end = start + int(std::strcspn(bytes + start, "#\n"));
        if (end == start) {
            continue;
        }
        // In the reader's buffer still: what follows the line there is the
        // '#', '\n' or NUL that ends it, where the number columns end too.
        const PamBytes line(bytes + start, end - start);

        // The file's name is taken only where the line is kept.
        PamSource source;
        source.kind = SessionLimits::Source::Line;
        source.fileName = &fileName;
        source.line = number;
        const void *nul = std::memchr(bytes + end, '\0', size_t(size - end));
        source.view = PamBytes(bytes, nul ? int(static_cast<const char *>(nul) - bytes) : size);

        Columns columns = splitColumns(line);
        columns.type = pamToLower(columns.type, columns.typeStorage);
        const Range range = parseRange(columns.domain);
        if (range.kind == RangeError) {
            report(source,
                   SessionLimits::BadRange,
                   !listsIgnored() ? QString()
                                   : i18nc("@info why pam_limits passes over a line", "The range “%1” is no valid UID or GID range.", displayed(columns.domain)));
            continue;
        }
        if (columns.count == 4) {
            columns.item = pamToLower(columns.item, columns.itemStorage);
            columns.value = pamToLower(columns.value, columns.valueStorage);
            applyLine(columns, range, source, state);
        } else if (columns.count == 2 && columns.type.startsWith('-')) {
            if (stopsReading(columns.domain, range)) {
                stopLine = source.stored();
                return false;
            }
        } else {
            report(source,
                   SessionLimits::InvalidLine,
                   !listsIgnored() ? QString() : i18nc("@info why pam_limits passes over a line", "The line has neither four columns nor the form “<domain> -”."));
        }
    }
    return true;
}
