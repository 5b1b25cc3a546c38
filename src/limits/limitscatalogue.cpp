/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/limitsparser.h>

#include "limitssyntax.h"

#include <KLocalizedString>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <clocale>
#include <cstring>
#include <limits>

#include <locale.h>

namespace
{
using LimitsSyntax::noLimit;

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

// Every item the library knows. Each description is translated as its entry
// is made, so in the locale the caller has set up.
QMap<QString, FieldDescriptor> catalogueEntries()
{
    QMap<QString, FieldDescriptor> map;
    map.insert(QStringLiteral("core"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18n("Maximum core file size.")));
    map.insert(QStringLiteral("data"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18n("Maximum data size.")));
    map.insert(QStringLiteral("fsize"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18n("Maximum filesize.")));
    map.insert(QStringLiteral("memlock"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18n("Maximum locked-in-memory address space.")));
    map.insert(QStringLiteral("nofile"), descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18n("Maximum number of open file descriptors.")));
    map.insert(QStringLiteral("stack"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18n("Maximum stack size.")));
    map.insert(QStringLiteral("cpu"), descriptor(LimitsParser::Minutes, noLimit, largest, Soft, ki18n("Maximum CPU time.")));
    map.insert(QStringLiteral("nproc"), descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18n("Maximum number of processes.")));
    map.insert(QStringLiteral("as"), descriptor(LimitsParser::Kilobytes, noLimit, largest, Soft, ki18n("Address space limit.")));
    map.insert(QStringLiteral("maxlogins"), descriptor(LimitsParser::Number, noLimit, largest, Hard, ki18n("Maximum number of logins for this user.")));
    map.insert(QStringLiteral("maxsyslogins"), descriptor(LimitsParser::Number, noLimit, largest, Hard, ki18n("Maximum number of all logins on system.")));
    map.insert(QStringLiteral("nonewprivs"),
               descriptor(LimitsParser::Boolean, 0, 1, Hard, ki18n("Disable acquiring new privileges by invoking prctl(PR_SET_NO_NEW_PRIVS).")));
    map.insert(QStringLiteral("priority"), descriptor(LimitsParser::Number, -20, 19, Soft, ki18n("The priority to run user process with.")));
    map.insert(QStringLiteral("locks"), descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18n("Maximum locked files.")));
    map.insert(QStringLiteral("sigpending"), descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18n("Maximum number of pending signals.")));
    map.insert(QStringLiteral("msgqueue"), descriptor(LimitsParser::Bytes, noLimit, largest, Soft, ki18n("Maximum memory used by POSIX message queues.")));
    map.insert(QStringLiteral("nice"), descriptor(LimitsParser::Number, -20, 19, Soft, ki18n("Maximum nice priority allowed to raise to.")));
    map.insert(QStringLiteral("rtprio"),
               descriptor(LimitsParser::Number, noLimit, largest, Soft, ki18n("Maximum realtime priority allowed for non-privileged processes.")));
    // A path has no numeric range.
    map.insert(QStringLiteral("chroot"), descriptor(LimitsParser::Path, noLimit, noLimit, Soft, ki18n("The directory to chroot the user to.")));
    return map;
}

// Runs while the library is loaded, before the tool's main(). KI18n keeps its
// state in globals built on first use, so translating here is safe; the texts
// come out in the language of the environment the tool was started in.
QMap<QString, FieldDescriptor> buildFieldDescriptions()
{
    const QuietI18nWarnings quietI18n;
    const EnvironmentMessagesLocale messagesLocale;
    return catalogueEntries();
}
}

const QMap<QString, FieldDescriptor> LimitsParser::m_fieldDescriptionsMap = buildFieldDescriptions();

FieldDescriptor LimitsParser::fieldDescriptor(const QString &item)
{
    return m_fieldDescriptionsMap.value(item);
}

int LimitsParser::valueType(const QString &item)
{
    return m_fieldDescriptionsMap.value(item).valueType;
}

QStringList LimitsParser::availableItems()
{
    return m_fieldDescriptionsMap.keys();
}
