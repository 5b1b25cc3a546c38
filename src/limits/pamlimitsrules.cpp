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
struct ItemName {
    const char *name = nullptr;
    int code = -1;
};
constexpr int longestItemName = 12; // "maxsyslogins"
// No length has more than four names ("fsize", "stack", "nproc", "locks").
using ItemNames = std::array<ItemName, 4>;

int itemCode(const PamBytes &item)
{
    // By length: a line's item is compared with the few names as long as
    // it is, as this runs for every line.
    static const auto byLength = [] {
        std::array<ItemNames, longestItemName + 1> byLength{};
        const auto add = [&byLength](const char *name, int code) {
            ItemNames &names = byLength[std::strlen(name)];
            auto free = std::find_if(names.begin(), names.end(), [](const ItemName &entry) {
                return entry.name == nullptr;
            });
            Q_ASSERT(free != names.end());
            *free = ItemName{name, code};
        };
        for (int code = 0; code < pamConfigurableRlimitCount; ++code) {
            add(pamRlimitNames[code], code);
        }
        add("maxlogins", ItemLogins);
        add("maxsyslogins", ItemSystemLogins);
        add("priority", ItemPriority);
        add("nonewprivs", ItemNoNewPrivs);
        add("chroot", ItemChroot);
        return byLength;
    }();
    if (item.size() > longestItemName) {
        return -1;
    }
    for (const ItemName &entry : byLength[item.size()]) {
        if (!entry.name) {
            break;
        }
        if (entry.name[0] == item[0] && std::memcmp(entry.name, item.constData(), size_t(item.size())) == 0) {
            return entry.code;
        }
    }
    return -1;
}

// What the module's reading loop makes of each byte, in one table, so that
// a line is cut into its columns in one pass.
enum ByteClass : unsigned char {
    LeadingSpace = 0x01, // isspace() of the C locale: what it skips first
    WordSpace = 0x02, // what ends a word of sscanf("%s"): isspace(), but '\n' ends the line first
    Blank = 0x04, // the delimiters of strtok_r(" \t")
    LineEnd = 0x08, // '#', '\n' and NUL, where the module cuts a line
    Capital = 0x10, // what tolower() changes in the C locale
    Colon = 0x20, // a range of UIDs or GIDs
};

constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        classes[static_cast<unsigned char>(c)] |= LeadingSpace;
    }
    for (const char c : {' ', '\t', '\v', '\f', '\r'}) {
        classes[static_cast<unsigned char>(c)] |= WordSpace;
    }
    classes[' '] |= Blank;
    classes['\t'] |= Blank;
    classes['#'] |= LineEnd;
    classes['\n'] |= LineEnd;
    classes[0] |= LineEnd;
    for (int c = 'A'; c <= 'Z'; ++c) {
        classes[c] |= Capital;
    }
    classes[':'] |= Colon;
    return classes;
}();

inline unsigned char classOf(char c)
{
    return byteClasses[static_cast<unsigned char>(c)];
}

// Past the bytes of @p classes, which never include a LineEnd: the line's
// own end stops it.
inline const char *skipOver(const char *p, unsigned char classes)
{
    while (classOf(*p) & classes) {
        ++p;
    }
    return p;
}

// Up to the first byte of @p classes, which include LineEnd; the classes of
// the bytes passed are added to @p seen.
inline const char *scanUpTo(const char *p, unsigned char classes, unsigned char &seen)
{
    // In a register of its own: a store through @p seen could change the
    // bytes for all the compiler knows, and would be made for every byte.
    unsigned char passed = 0;
    unsigned char current;
    while (!((current = classOf(*p)) & classes)) {
        passed |= current;
        ++p;
    }
    seen |= passed;
    return p;
}

// The leading digits of @p column, where they are all it has before a byte
// that is no digit and are few enough that no sum of them overflows: what
// strtoul() and its kin read there, without their copy of the column.
bool plainDigits(const PamBytes &column, int maximumDigits, quint64 &number, int &length)
{
    const char *text = column.constData();
    const int limit = std::min(column.size(), maximumDigits + 1);
    quint64 sum = 0;
    int digits = 0;
    for (; digits < limit; ++digits) {
        const unsigned digit = unsigned(static_cast<unsigned char>(text[digits])) - unsigned('0');
        if (digit > 9) {
            break;
        }
        sum = sum * 10 + digit;
    }
    if (digits == 0 || digits > maximumDigits) {
        return false;
    }
    number = sum;
    length = digits;
    return true;
}

// The column as the C string the module hands to strtoul() and its kin: its
// bytes end there, where in the reader's buffer the next line may follow
// (and a value of white space alone would be read on into it).
using CString = QVarLengthArray<char, 64>;
void copyColumn(const PamBytes &column, CString &copy)
{
    copy.resize(column.size() + 1);
    std::memcpy(copy.data(), column.constData(), size_t(column.size()));
    copy[column.size()] = '\0';
}

// strtoull(value, &end, 10) of the module: false where it reads no digit.
bool toUnsigned(const PamBytes &value, quint64 &number)
{
    int length = 0;
    // Nineteen digits are below 2^64.
    if (plainDigits(value, 19, number, length)) {
        return true;
    }
    CString text;
    copyColumn(value, text);
    char *end = nullptr;
    number = std::strtoull(text.constData(), &end, 10);
    return !(number == 0 && end == text.constData());
}

// strtol(value, &end, 10) of the module: false where it reads no digit.
bool toSigned(const PamBytes &value, long &number)
{
    quint64 digits = 0;
    int length = 0;
    // Eighteen digits are below 2^63.
    if (plainDigits(value, 18, digits, length)) {
        number = long(digits);
        return true;
    }
    CString text;
    copyColumn(value, text);
    char *end = nullptr;
    number = std::strtol(text.constData(), &end, 10);
    return !(number == 0 && end == text.constData());
}

bool isLoginItem(int code)
{
    return code == ItemLogins || code == ItemSystemLogins;
}

bool isUnlimitedWord(const PamBytes &value)
{
    return value == "-1" || value == "-" || value == "unlimited" || value == "infinity";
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

// A line as the reader handed it over: it may share the reader's buffer,
// and becomes a PamSource of its own only where it is kept.
struct PamLimitsRules::ReadLine {
    const QString *file = nullptr;
    int number = 0;
    // With the '\n' that ended it, if any.
    PamBytes bytes;

    PamSource source() const
    {
        PamSource source;
        storeInto(source);
        return source;
    }

    // Into the bytes @p source holds already, where they are its own: a
    // value that line after line sets keeps its room, and costs no
    // allocation each time.
    void storeInto(PamSource &source) const
    {
        // What follows a NUL is no part of the line for the module's string
        // functions, nor of its text.
        const void *nul = std::memchr(bytes.constData(), '\0', size_t(bytes.size()));
        const int size = nul ? int(static_cast<const char *>(nul) - bytes.constData()) : bytes.size();
        source.kind = SessionLimits::Source::Line;
        if (source.file.constData() != file->constData()) {
            source.file = *file;
        }
        source.line = number;
        source.bytes.resize(size);
        std::memcpy(source.bytes.data(), bytes.constData(), size_t(size));
    }
};

struct PamLimitsRules::Columns {
    PamBytes domain;
    PamBytes type;
    PamBytes item;
    PamBytes value;
    int count = 0;
    // The classes of the bytes of the domain, and of the other columns.
    unsigned char domainClasses = 0;
    unsigned char otherClasses = 0;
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
    // false where process_limit() returns before it sets anything
    bool applies = false;
    bool reported = false;
    SessionLimits::IgnoreReason reason = SessionLimits::InvalidLine;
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

namespace
{
// "min:max", ":max" and "min:" in plain digits, the forms of nearly every
// range, read without strtoul(); false for any other column, which
// parseRange() leaves to strtoul() itself.
bool parsePlainRange(const PamBytes &column, int &kind, uid_t &min, uid_t &max)
{
    const PamBytes text = column.startsWith('@') || column.startsWith('%') ? column.mid(1) : column;
    quint64 number = 0;
    int length = 0;
    int colon = 0;
    if (text.startsWith(':')) {
        kind = RangeOne;
    } else if (plainDigits(text, 19, number, length) && length < text.size() && text[length] == ':') {
        // strtoul() into a uid_t: numbers above 2^32 wrap.
        kind = RangeBetween;
        min = uid_t(number);
        colon = length;
    } else {
        return false;
    }
    const PamBytes maximum = text.mid(colon + 1);
    if (maximum.isEmpty()) {
        kind = kind == RangeOne ? RangeError : RangeFrom;
        return true;
    }
    if (!plainDigits(maximum, 19, number, length) || length != maximum.size()) {
        return false;
    }
    max = uid_t(number);
    if (kind == RangeOne) {
        min = max;
    }
    return true;
}
}

PamLimitsRules::Range PamLimitsRules::parseRange(const PamBytes &column)
{
    Range range;
    const int colon = column.indexOf(':');
    if (colon < 0) {
        return range;
    }
    if (parsePlainRange(column, range.kind, range.min, range.max)) {
        return range;
    }
    range = Range();
    // The column may share the line's buffer: strtoul() needs its end.
    CString domain;
    copyColumn(column, domain);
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

// In one pass over the bytes, by their classes: every line the reader hands
// over ends with its '\n' or has a NUL after it, a LineEnd either way, so
// that no scan below runs past it.
bool PamLimitsRules::splitColumns(const PamBytes &read, Columns &columns) const
{
    const char *p = read.constData();
    const char *const end = p + read.size();
    // The module skips white space first, '\n' too, up to the NUL after it.
    while (p < end && (classOf(*p) & LeadingSpace)) {
        ++p;
    }
    if (p == end || (classOf(*p) & LineEnd)) {
        return false;
    }
    PamBytes *fields[] = {&columns.domain, &columns.type, &columns.item, &columns.value};
    if (m_ruleSet == SessionLimits::Debian12) {
        // sscanf("%s%s%s%s") on the line cut at its first '#' or '\n': words
        // at any white space; a fifth is not read.
        for (PamBytes *field : fields) {
            p = skipOver(p, WordSpace);
            if (classOf(*p) & LineEnd) {
                break;
            }
            const char *word = p;
            p = scanUpTo(p, WordSpace | LineEnd, columns.count == 0 ? columns.domainClasses : columns.otherClasses);
            *field = PamBytes(word, int(p - word));
            ++columns.count;
        }
        return true;
    }

    // strtok_r(" \t") for three columns; the value is the rest after the
    // blank that ended the item, trimmed of blanks only (split(), trim()).
    for (int field = 0; field < 3; ++field) {
        p = skipOver(p, Blank);
        if (classOf(*p) & LineEnd) {
            return true;
        }
        const char *word = p;
        p = scanUpTo(p, Blank | LineEnd, field == 0 ? columns.domainClasses : columns.otherClasses);
        *fields[field] = PamBytes(word, int(p - word));
        ++columns.count;
        // strtok_r() ends the word on the blank that follows it.
        if (classOf(*p) & Blank) {
            ++p;
        }
    }
    p = skipOver(p, Blank);
    if (classOf(*p) & LineEnd) {
        return true;
    }
    const char *value = p;
    const char *valueEnd = scanUpTo(p, LineEnd, columns.otherClasses);
    while (classOf(valueEnd[-1]) & Blank) {
        --valueEnd;
    }
    columns.value = PamBytes(value, int(valueEnd - value));
    ++columns.count;
    return true;
}

void PamLimitsRules::lowerColumns(Columns &columns)
{
    if (!(columns.otherClasses & Capital)) {
        return;
    }
    columns.type = pamToLower(columns.type, m_typeStorage);
    if (columns.count == 4) {
        columns.item = pamToLower(columns.item, m_itemStorage);
        columns.value = pamToLower(columns.value, m_valueStorage);
    }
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
        return effect;
    }

    const PamBytes &value = columns.value;
    if (effect.item == ItemNoNewPrivs) {
        if (value == "1") {
            effect.number = 1;
        } else if (value != "0") {
            // Only logged: the line still sets the flag, to 0.
            effect.reported = true;
            effect.reason = SessionLimits::BadValue;
        }
    } else if (effect.item != ItemPriority && effect.item != RLIMIT_NICE && isUnlimitedWord(value)) {
        effect.number = -1;
        effect.rlimit = RLIM_INFINITY;
    } else if (effect.item == ItemPriority || effect.item == RLIMIT_NICE || isLoginItem(effect.item)) {
        long number = 0;
        effect.reported = !toSigned(value, number);
        effect.number = int(std::clamp<long>(number, INT_MIN, INT_MAX));
    } else if (effect.item != ItemChroot) {
        effect.reported = !toUnsigned(value, effect.rlimit);
    }
    if (effect.reported && effect.item != ItemNoNewPrivs) {
        effect.reason = SessionLimits::BadValue;
        return effect;
    }

    if ((sourceClass == PamClassAll || sourceClass == PamClassAllGroup) && effect.item != ItemLogins) {
        effect.reported = true;
        effect.reason = SessionLimits::LoginsOnlyDomain;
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

void PamLimitsRules::apply(const Effect &effect, int sourceClass, const Columns &columns, const ReadLine &line, PamLimitsState &state) const
{
    switch (effect.item) {
    case ItemChroot:
        // Whatever the type and the class: the last line wins.
        state.chrootDir = QByteArray(columns.value.constData(), qMin(columns.value.size(), chrootDirSize - 1));
        line.storeInto(state.chrootSource);
        return;
    case ItemPriority:
        state.prioritySet = true;
        state.priority = effect.number;
        line.storeInto(state.prioritySource);
        return;
    case ItemNoNewPrivs:
        state.noNewPrivsSet = true;
        state.noNewPrivs = effect.number != 0;
        line.storeInto(state.noNewPrivsSource);
        return;
    case ItemLogins:
    case ItemSystemLogins:
        if (state.loginClass < sourceClass) {
            return;
        }
        state.loginLimit = effect.number;
        state.loginClass = sourceClass;
        line.storeInto(state.loginSource);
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
        soft.value = value;
        soft.sourceClass = sourceClass;
        line.storeInto(soft.source);
    }
    if (effect.hard && hard.sourceClass >= sourceClass) {
        hard.value = value;
        hard.sourceClass = sourceClass;
        line.storeInto(hard.source);
    }
}

namespace
{
QString reasonText(SessionLimits::IgnoreReason reason, const PamBytes &domain, const PamBytes &type, const PamBytes &item, const PamBytes &value)
{
    switch (reason) {
    case SessionLimits::InvalidLine:
        return i18nc("@info why pam_limits passes over a line", "The line has neither four columns nor the form “<domain> -”.");
    case SessionLimits::BadRange:
        return i18nc("@info why pam_limits passes over a line", "The range “%1” is no valid UID or GID range.", displayed(domain));
    case SessionLimits::UnknownItem:
        return i18nc("@info why pam_limits passes over a line", "The item “%1” is not known.", displayed(item));
    case SessionLimits::UnknownType:
        return i18nc("@info why pam_limits passes over a line", "The type “%1” is none of “soft”, “hard” and “-”.", displayed(type));
    case SessionLimits::BadValue:
        if (item == "nonewprivs") {
            return i18nc("@info why pam_limits passes over a line", "The value “%1” is neither 0 nor 1; it is taken as 0.", displayed(value));
        }
        return i18nc("@info why pam_limits passes over a line", "The value “%1” is not a number.", displayed(value));
    case SessionLimits::LoginsOnlyDomain:
        return i18nc("@info why pam_limits passes over a line; %1 is a domain such as %users",
                     "The domain “%1” is for maxlogins only, not for “%2”.",
                     displayed(domain),
                     displayed(item));
    case SessionLimits::UnsupportedRange:
        return i18nc("@info why pam_limits passes over a line", "A “%” domain cannot give a GID range, as “%1” does.", displayed(domain));
    }
    return QString();
}
}

void PamLimitsRules::report(const ReadLine &line, SessionLimits::IgnoreReason reason, const Columns &columns)
{
    ++*m_ignoredCount;
    if (!listsIgnored()) {
        return;
    }
    SessionLimits::IgnoredLine ignored;
    ignored.file = *line.file;
    ignored.line = line.number;
    ignored.text = pamLineText(line.source().bytes);
    ignored.reason = reason;
    ignored.reasonText = reasonText(reason, columns.domain, columns.type, columns.item, columns.value);
    m_ignored->append(ignored);
}

void PamLimitsRules::applyLine(const Columns &columns, const Range &range, const ReadLine &line, PamLimitsState &state)
{
    const int sourceClass = matchingClass(columns.domain, range);
    if (sourceClass < 0 && columns.domain.startsWith('%') && (range.kind == RangeFrom || range.kind == RangeBetween)) {
        report(line, SessionLimits::UnsupportedRange, columns);
        return;
    }
    const Effect effect = interpret(columns, sourceClass >= 0 ? sourceClass : classOfForm(columns.domain));
    if (effect.reported) {
        report(line, effect.reason, columns);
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
        apply(effect, sourceClass, columns, line, state);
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
    ReadLine line;
    line.file = &fileName;
    while (reader.next(line.bytes, line.number)) {
        Columns columns;
        if (!splitColumns(line.bytes, columns)) {
            continue;
        }
        lowerColumns(columns);
        const Range range = columns.domainClasses & Colon ? parseRange(columns.domain) : Range();
        if (range.kind == RangeError) {
            report(line, SessionLimits::BadRange, columns);
            continue;
        }
        if (columns.count == 4) {
            applyLine(columns, range, line, state);
        } else if (columns.count == 2 && columns.type.startsWith('-')) {
            if (stopsReading(columns.domain, range)) {
                stopLine = line.source();
                return false;
            }
        } else {
            report(line, SessionLimits::InvalidLine, columns);
        }
    }
    return true;
}
