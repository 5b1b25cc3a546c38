/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A site whose accounts live in a directory: slapd with the directory of
// support/ldapdirectory (50,000 accounts and 5,000 groups under ./dev.sh
// bench), sssd in front of it, and 1,000 local accounts in the files. The
// lists load the local accounts, each with one question to the directory
// for its groups; the member dialog opens for the directory group of 5,000
// members. Each under sssd with an empty cache, with a warm one, and with
// a private nscd in front of the warm sssd.

#include "benchmarks.h"
#include "ldapdirectory.h"
#include "privatenscd.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{
const int localAccounts = 1000;
// The local group of the dialog's reference: as many members as the
// directory's big group, each a local account.
const char localBigGroup[] = "localbig";

enum class Configuration { SssdCold, SssdWarm, Nscd };

struct ConfigurationCase {
    Configuration configuration;
    const char *label;
};

const ConfigurationCase configurations[] = {
    {Configuration::SssdCold, "sssd-cold"},
    {Configuration::SssdWarm, "sssd-warm"},
    {Configuration::Nscd, "nscd"},
};

// 1,000 local accounts and 100 local groups, as on the machines of such a
// site, and local groups with directory members: a tenth of the local
// groups name ten directory accounts each.
QByteArray localGroupsWithDirectoryMembers()
{
    QByteArray lines;
    for (int j = 0; j < 10; ++j) {
        lines += "withdirectory" + QByteArray::number(j) + ":x:" + QByteArray::number(60000 + j) + ':';
        for (int i = 1; i <= 10; ++i) {
            lines += (i > 1 ? "," : "") + LdapDirectory::user(j * 10 + i).toLatin1();
        }
        lines += '\n';
    }
    return lines;
}

AccountGenerator localSite()
{
    return AccountGenerator(localAccounts, 100, 3, AccountGenerator::SpreadPrimaryGroups);
}

bool installLocalSite()
{
    const AccountGenerator site = localSite();
    return Benchmarks::install(site.passwd(), site.group() + localGroupsWithDirectoryMembers());
}

// The reference of the dialog: the same local site, and as many more local
// accounts as the directory's big group has members, all listed by one
// local group. The dialog then shows as many rows, as many of them ticked,
// as the directory group's will once it shows the directory members.
bool installLocalBigGroup()
{
    const AccountGenerator site = localSite();
    const int members = LdapDirectory::bigGroupSize();
    QByteArray passwd = site.passwd();
    QByteArray group = site.group() + localGroupsWithDirectoryMembers() + "lusers:x:70001:\n" + localBigGroup + ":x:70000:";
    for (int i = 1; i <= members; ++i) {
        const QByteArray name = "luser" + QByteArray::number(i);
        passwd += name + ":x:" + QByteArray::number(300000 + i) + ":70001::/home/" + name + ":/bin/sh\n";
        group += (i > 1 ? "," : "") + name;
    }
    return Benchmarks::install(passwd, group + '\n');
}

// The directory and sssd as the configuration wants them, with nsswitch.conf
// asking sssd after the files; the files alone again when it goes.
class DirectorySetting
{
public:
    DirectorySetting(benchmark::State &state, Configuration configuration)
        : m_state(state)
        , m_configuration(configuration)
    {
        if (!LdapDirectory::isRunning()) {
            fail(LdapDirectory::notRunningReason());
            return;
        }
        if (!LdapDirectory::askDirectory(true)) {
            fail(QStringLiteral("cannot write nsswitch.conf"));
            return;
        }
        if (configuration == Configuration::Nscd) {
            m_nscd.emplace();
            if (!m_nscd->start()) {
                fail(m_nscd->errorString());
            }
        }
    }

    ~DirectorySetting()
    {
        m_nscd.reset();
        LdapDirectory::askDirectory(false);
    }

    bool ok() const
    {
        return m_ok;
    }

    // Untimed, before each timed run: an empty cache of sssd for a cold
    // run, and one run of @p work to fill the caches for a warm one.
    bool prepare(const std::function<void()> &work)
    {
        if (m_configuration == Configuration::SssdCold) {
            return LdapDirectory::restartSssd(LdapDirectory::ColdCache) || fail(QStringLiteral("sssd did not start again"));
        }
        if (!m_warmed) {
            work();
            m_warmed = true;
        }
        return true;
    }

private:
    bool fail(const QString &error)
    {
        m_ok = false;
        m_state.SkipWithError(error.toUtf8().constData());
        return false;
    }

    benchmark::State &m_state;
    Configuration m_configuration;
    std::optional<PrivateNscd> m_nscd;
    bool m_ok = true;
    bool m_warmed = false;
};

// Times @p work once per iteration, after the setting's preparation.
void timeInDirectory(benchmark::State &state, Configuration configuration, const std::function<bool()> &install, const std::function<void()> &work)
{
    if (!install()) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    DirectorySetting setting(state, configuration);
    if (!setting.ok()) {
        return;
    }
    for (auto _ : state) {
        if (!setting.prepare(work)) {
            return;
        }
        QElapsedTimer timer;
        timer.start();
        work();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void loadFloor()
{
    Benchmarks::readLikeTheFloor();
}

void loadUsers()
{
    const UserListModel model;
    benchmark::DoNotOptimize(model.rowCount());
}

void loadGroups()
{
    const GroupListModel model;
    benchmark::DoNotOptimize(model.rowCount());
}

// Construct, show, first paint of the view: what the person at the screen
// waits for.
void openDialog(const QString &groupName)
{
    const GroupInfo group = GroupInfo::getGroup(groupName);
    UserSelectDialog dialog(group, group.users());
    QTreeView *view = dialog.findChild<QTreeView *>(QStringLiteral("usersTreeView"));
    bool painted = false;
    struct PaintSeen : QObject {
        bool *seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                *seen = true;
            }
            return QObject::eventFilter(watched, event);
        }
    } filter;
    filter.seen = &painted;
    if (view) {
        view->viewport()->installEventFilter(&filter);
    }
    dialog.show();
    QElapsedTimer waiting;
    waiting.start();
    while (view && !painted && waiting.elapsed() < 300000) {
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    benchmark::DoNotOptimize(view ? view->model()->rowCount() : 0);
}
}

namespace Benchmarks
{
void registerDirectoryBenchmarks()
{
    const std::function<bool()> local = &installLocalSite;
    const std::function<bool()> localBig = &installLocalBigGroup;
    struct Row {
        const char *what;
        std::function<bool()> install;
        std::function<void()> work;
    };
    const Row rows[] = {
        {"floor", local, &loadFloor},
        {"users", local, &loadUsers},
        {"groups", local, &loadGroups},
        {"dialog", local, [] {
             openDialog(LdapDirectory::bigGroup());
         }},
        {"dialog-local", localBig, [] {
             openDialog(QString::fromLatin1(localBigGroup));
         }},
    };
    for (const ConfigurationCase &configurationCase : configurations) {
        for (const Row &row : rows) {
            const Configuration configuration = configurationCase.configuration;
            // The cold runs start sssd again before each, and a dialog of
            // thousands of directory rows takes minutes: fewer of those.
            const bool dialog = std::string(row.what).rfind("dialog", 0) == 0;
            const int repetitions = configuration == Configuration::SssdCold ? (dialog ? 1 : 3) : (dialog ? 2 : 5);
            const std::function<bool()> install = row.install;
            const std::function<void()> work = row.work;
            benchmark::RegisterBenchmark(("directory/" + std::string(row.what) + '/' + configurationCase.label).c_str(),
                                         [configuration, install, work](benchmark::State &state) {
                                             timeInDirectory(state, configuration, install, work);
                                         })
                ->Iterations(1)
                ->Repetitions(repetitions)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}
}
