/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userinfo.h>

#include "limitsdomain.h"

#include <KLocalizedString>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <limits>

#include <locale.h>

namespace
{
const char limitsConfPath[] = "/etc/security/limits.conf";
const char limitsDropInPath[] = "/etc/security/limits.d";

const int noLimit = -1;
const int largest = std::numeric_limits<int>::max();

enum DefaultType {
    Soft,
    Hard,
};

FieldDescriptor descriptor(int valueType, int minValue, int maxValue, DefaultType defaultType, const KLocalizedString &description)
{
    FieldDescriptor entry;
    entry.minValue = minValue;
    entry.maxValue = maxValue;
    entry.valueType = valueType;
    entry.hardFlag = defaultType == Hard;
    entry.defaultType = defaultType == Hard ? QStringLiteral("hard") : QStringLiteral("soft");
    entry.description = description.toString();
    return entry;
}

// While libraries are loaded the process locale is still "C" (the tool's
// QCoreApplication calls setlocale() later), and gettext ignores the
// translation languages under "C". For the lifetime of this object the
// calling thread uses the messages locale of the environment, as the whole
// process will after setlocale(); the process locale itself is not touched.
class EnvironmentMessagesLocale
{
public:
    EnvironmentMessagesLocale()
    {
        const char *current = std::setlocale(LC_MESSAGES, nullptr);
        if (current && std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0) {
            return; // loaded after the tool chose its locale: keep that one
        }
        m_locale = newlocale(LC_MESSAGES_MASK, "", locale_t(nullptr));
        if (m_locale) {
            m_previous = uselocale(m_locale);
        }
    }

    ~EnvironmentMessagesLocale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }

    EnvironmentMessagesLocale(const EnvironmentMessagesLocale &) = delete;
    EnvironmentMessagesLocale &operator=(const EnvironmentMessagesLocale &) = delete;

private:
    locale_t m_locale = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};

// KI18n warns ("KCatalog being used without a Q*Application instance") when
// it opens a catalogue before the tool has made its application object. Here
// that is on purpose and the texts come out translated all the same, so the
// warning would only be noise at the start of every tool in a translated
// session. KI18n's warnings are held back while the catalogue is built; the
// logging filter in force before is put back afterwards.
QLoggingCategory::CategoryFilter filterBeforeCatalogue = nullptr;

void holdBackI18nWarnings(QLoggingCategory *category)
{
    filterBeforeCatalogue(category);
    if (qstrcmp(category->categoryName(), "kf.i18n") == 0) {
        category->setEnabled(QtWarningMsg, false);
    }
}

class QuietI18nWarnings
{
public:
    QuietI18nWarnings()
        : m_active(!QCoreApplication::instance())
    {
        if (!m_active) {
            return; // KI18n has nothing to warn about then
        }
        // installFilter() applies the new filter before it hands back the old
        // one, which the new one calls: take the old one first, with Qt's own
        // filter standing in for that moment.
        filterBeforeCatalogue = QLoggingCategory::installFilter(nullptr);
        QLoggingCategory::installFilter(holdBackI18nWarnings);
    }

    ~QuietI18nWarnings()
    {
        if (m_active) {
            QLoggingCategory::installFilter(filterBeforeCatalogue);
        }
    }

    QuietI18nWarnings(const QuietI18nWarnings &) = delete;
    QuietI18nWarnings &operator=(const QuietI18nWarnings &) = delete;

private:
    const bool m_active;
};

// Runs while the library is loaded, before the tool's main(). KI18n keeps its
// state in globals built on first use, so translating here is safe; the texts
// come out in the language of the environment the tool was started in.
QMap<QString, FieldDescriptor> buildFieldDescriptions()
{
    const QuietI18nWarnings quietI18n;
    const EnvironmentMessagesLocale messagesLocale;
    QMap<QString, FieldDescriptor> map;
    map.insert(QStringLiteral("core"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum core file size.")));
    map.insert(QStringLiteral("data"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum data size.")));
    map.insert(QStringLiteral("fsize"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum filesize.")));
    map.insert(QStringLiteral("memlock"),
               descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum locked-in-memory address space.")));
    map.insert(QStringLiteral("nofile"),
               descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum number of open file descriptors.")));
    map.insert(QStringLiteral("stack"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum stack size.")));
    map.insert(QStringLiteral("cpu"), descriptor(LimitsParser::Minutes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum CPU time.")));
    map.insert(QStringLiteral("nproc"), descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum number of processes.")));
    map.insert(QStringLiteral("as"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Address space limit.")));
    map.insert(QStringLiteral("maxlogins"),
               descriptor(LimitsParser::Number, noLimit, largest, Hard, ki18nd("kelmo_kcm_users", "Maximum number of logins for this user.")));
    map.insert(QStringLiteral("maxsyslogins"),
               descriptor(LimitsParser::Number, noLimit, largest, Hard, ki18nd("kelmo_kcm_users", "Maximum number of all logins on system.")));
    map.insert(
        QStringLiteral("nonewprivs"),
        descriptor(LimitsParser::Boolean, 0, 1, Hard, ki18nd("kelmo_kcm_users", "Disable acquiring new privileges by invoking prctl(PR_SET_NO_NEW_PRIVS).")));
    map.insert(QStringLiteral("priority"),
               descriptor(LimitsParser::Number, -20, 19, Soft, ki18nd("kelmo_kcm_users", "The priority to run user process with.")));
    map.insert(QStringLiteral("locks"), descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum locked files.")));
    map.insert(QStringLiteral("sigpending"),
               descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum number of pending signals.")));
    map.insert(QStringLiteral("msgqueue"),
               descriptor(LimitsParser::Bytes, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum memory used by POSIX message queues.")));
    map.insert(QStringLiteral("nice"),
               descriptor(LimitsParser::Number, -20, 19, Soft, ki18nd("kelmo_kcm_users", "Maximum nice priority allowed to raise to.")));
    map.insert(
        QStringLiteral("rtprio"),
        descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18nd("kelmo_kcm_users", "Maximum realtime priority allowed for non-privileged processes.")));
    // A path has no numeric range.
    map.insert(QStringLiteral("chroot"),
               descriptor(LimitsParser::Path, noLimit, noLimit, Soft, ki18nd("kelmo_kcm_users", "The directory to chroot the user to.")));
    return map;
}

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
        return noLimit;
    }
    if (text.startsWith(QLatin1Char('/'))) {
        return text;
    }
    // Anything that is not a number reads as 0.
    return text.toInt(nullptr, 10);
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
        const QStringList columns = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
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

// The value of the first record for @p item whose domain @p applies to.
template<typename Predicate>
QVariant firstMatch(const QList<LimitsField> &fields, const QString &item, Predicate applies)
{
    for (const LimitsField &field : fields) {
        if (field.item == item && applies(field.domain)) {
            return field.value;
        }
    }
    return QVariant();
}

// The value for the first of @p groupNames, in their order, that has a line
// of its own as @p prefix and the name.
QVariant firstGroupMatch(const LimitsParser &parser, QLatin1Char prefix, const QStringList &groupNames, const QString &item)
{
    for (const QString &groupName : groupNames) {
        QVariant value = parser.findField(prefix + groupName, item);
        if (!value.isNull()) {
            return value;
        }
    }
    return QVariant();
}

// The GID ranges look at the primary group only, the exact form ("@:GID")
// at every group of the user.
bool gidFormApplies(const LimitsDomain &form, const UserInfo &user)
{
    if (form.hasMinimum()) {
        return form.contains(user.gid());
    }
    const QList<GroupInfo> &groups = user.groups();
    return std::any_of(groups.cbegin(), groups.cend(), [&form](const GroupInfo &group) {
        return form.contains(group.gid());
    });
}

const QString &maxLogins()
{
    static const QString item = QStringLiteral("maxlogins");
    return item;
}

const QString &wildcard()
{
    static const QString domain = QStringLiteral("*");
    return domain;
}
}

const QMap<QString, FieldDescriptor> LimitsParser::m_fieldDescriptionsMap = buildFieldDescriptions();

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
            error = i18nd("kelmo_kcm_users", "Unable to open file \"%1\": %2.", path, file.errorString());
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

QVariant LimitsParser::findField(const QString &domain, const QString &item) const
{
    return firstMatch(m_fields, item, [&domain](const QString &fieldDomain) {
        return fieldDomain == domain;
    });
}

QVariant LimitsParser::getItem(const UserInfo &user, const QString &item) const
{
    QVariant value = findField(user.name(), item);
    if (!value.isNull()) {
        return value;
    }
    // Only a line naming root itself limits root.
    if (user.name() == QLatin1String("root")) {
        return QVariant();
    }

    const QStringList groupNames = user.groupNames();
    value = firstGroupMatch(*this, QLatin1Char('@'), groupNames, item);
    if (value.isNull() && item == maxLogins()) {
        value = firstGroupMatch(*this, QLatin1Char('%'), groupNames, item);
    }
    if (value.isNull()) {
        value = firstMatch(m_fields, item, [&user](const QString &domain) {
            return LimitsDomain::uidForm(domain).contains(user.uid());
        });
    }
    if (value.isNull()) {
        value = firstMatch(m_fields, item, [&user](const QString &domain) {
            return gidFormApplies(LimitsDomain::gidForm(domain), user);
        });
    }
    return value.isNull() ? findField(wildcard(), item) : value;
}

QVariant LimitsParser::getItem(const GroupInfo &group, const QString &item) const
{
    QVariant value = findField(QLatin1Char('@') + group.name(), item);
    if (value.isNull() && item == maxLogins()) {
        value = findField(QLatin1Char('%') + group.name(), item);
    }
    if (value.isNull()) {
        // The exact form "@:GID" counts too, as it does for the group's members.
        value = firstMatch(m_fields, item, [&group](const QString &domain) {
            return LimitsDomain::gidForm(domain).contains(group.gid());
        });
    }
    return value.isNull() ? findField(wildcard(), item) : value;
}

FieldDescriptor LimitsParser::fieldDescriptor(const QString &item)
{
    return m_fieldDescriptionsMap.value(item);
}

int LimitsParser::valueType(const QString &item)
{
    return m_fieldDescriptionsMap.value(item).valueType;
}

QString LimitsParser::itemToolTip(const QString &item)
{
    const QString description = m_fieldDescriptionsMap.value(item).description;
    return description.isEmpty() ? item : description;
}

QString LimitsParser::valueToString(const QVariant &value, const QString &item)
{
    // KLocalizedString::subs(int) would group the digits for the locale
    // ("2,147,483,647"); the plain number is what the file holds.
    const QString number = QString::number(value.toInt());
    switch (valueType(item)) {
    case Bytes:
        return i18nd("kelmo_kcm_users", "%1 Bytes", number);
    case Kilobytes:
        return i18nd("kelmo_kcm_users", "%1 KB", number);
    case Minutes:
        return i18nd("kelmo_kcm_users", "%1 Minutes", number);
    case Boolean:
        return value.toInt() == 1 ? i18nd("kelmo_kcm_users", "Enabled") : i18nd("kelmo_kcm_users", "Disabled");
    default:
        return value.toString();
    }
}

QStringList LimitsParser::availableItems()
{
    return m_fieldDescriptionsMap.keys();
}

QString LimitsParser::domainToolTip(const QString &domain)
{
    const LimitsDomain uids = LimitsDomain::uidForm(domain);
    if (uids.hasMinimum() && uids.hasMaximum()) {
        return i18nd("kelmo_kcm_users", "User UID range from %1 to %2", uids.minimum(), uids.maximum());
    }
    if (uids.hasMinimum()) {
        return i18nd("kelmo_kcm_users", "Users with UID greater than or equal to %1", uids.minimum());
    }
    if (uids.hasMaximum()) {
        return i18nd("kelmo_kcm_users", "User with UID equal to %1", uids.maximum());
    }

    const LimitsDomain gids = LimitsDomain::gidForm(domain);
    if (gids.hasMinimum() && gids.hasMaximum()) {
        return i18nd("kelmo_kcm_users", "Group GID range from %1 to %2", gids.minimum(), gids.maximum());
    }
    if (gids.hasMinimum()) {
        return i18nd("kelmo_kcm_users", "Groups with GID greater than or equal to %1", gids.minimum());
    }
    if (gids.hasMaximum()) {
        return i18nd("kelmo_kcm_users", "Group with GID equal to %1", gids.maximum());
    }

    if (domain == wildcard()) {
        return i18nd("kelmo_kcm_users", "All users");
    }
    if (domain.startsWith(QLatin1Char('@'))) {
        return i18nd("kelmo_kcm_users", "Group name: \"%1\"", domain.mid(1));
    }
    return i18nd("kelmo_kcm_users", "User name: \"%1\"", domain);
}

QString LimitsParser::typeToolTip(const QString &type)
{
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("soft"),
         i18nd("kelmo_kcm_users", "This is the soft resource limit.<br>This type of limits is used by default and can be changed by the user.")},
        {QStringLiteral("hard"),
         i18nd("kelmo_kcm_users", "This is the hard resource limit.<br>The user cannot raise his requirement of system resource above this value.")},
        {QStringLiteral("-"),
         i18nd("kelmo_kcm_users",
               "Enforcing both soft and hard resource limits together.<br>This means, that this limit is used by default and cannot be changed upward by "
               "user.")},
    };
    return descriptions.value(type, type);
}
