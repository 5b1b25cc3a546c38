/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "benchmarks.h"

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>

#include <KelmoUsersQt/groupinfo.h>

#include <QApplication>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <stdio.h>

namespace
{
const char usersListing[] = "users";

// Calls @p visit with each entry of the file @p path, read with @p read
// (fgetpwent_r() or fgetgrent_r()) into a buffer that doubles whenever an
// entry does not fit, so that a line costs its length however long it is.
template<typename Entry, typename Read, typename Visit>
void readEntries(const char *path, Read read, Visit visit)
{
    FILE *file = fopen(path, "r");
    if (!file) {
        return;
    }
    std::vector<char> buffer(1024);
    Entry entry;
    Entry *found = nullptr;
    for (;;) {
        const int error = read(file, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            // glibc has put the stream back at the start of the entry.
            std::vector<char>(buffer.size() * 2).swap(buffer);
            continue;
        }
        if (error != 0) {
            break;
        }
        visit(found);
    }
    fclose(file);
}

// Every line of both files once.
void readBothFiles()
{
    readEntries<passwd>("/etc/passwd", &fgetpwent_r, [](const passwd *entry) {
        benchmark::DoNotOptimize(entry);
    });
    readEntries<group>("/etc/group", &fgetgrent_r, [](const group *entry) {
        benchmark::DoNotOptimize(entry);
    });
}

// The least that any lookup through libc must do to give the same
// answers: every line of both files once, and each account's groups.
void readLikeTheFloor()
{
    std::vector<gid_t> gids(64);
    readEntries<passwd>("/etc/passwd", &fgetpwent_r, [&gids](const passwd *entry) {
        int count = int(gids.size());
        while (getgrouplist(entry->pw_name, entry->pw_gid, gids.data(), &count) == -1) {
            gids.resize(count);
        }
        benchmark::DoNotOptimize(count);
    });
    readEntries<group>("/etc/group", &fgetgrent_r, [](const group *entry) {
        benchmark::DoNotOptimize(entry);
    });
}

AccountGenerator generatorOf(const Benchmarks::LoadingCase &loadingCase)
{
    return AccountGenerator(loadingCase.accounts, loadingCase.groups, loadingCase.memberships, loadingCase.primaryGroups);
}

// Repetitions, of one iteration each, for a database of @p accounts: the
// largest take half a minute a run.
int repetitionsFor(int accounts)
{
    return accounts <= 1000 ? 5 : accounts <= 5000 ? 3 : accounts <= 10000 ? 2 : 1;
}

void loadFloor(benchmark::State &state, const Benchmarks::LoadingCase &loadingCase)
{
    if (!Benchmarks::install(generatorOf(loadingCase))) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    for (auto _ : state) {
        readLikeTheFloor();
    }
}

void loadUsers(benchmark::State &state, const Benchmarks::LoadingCase &loadingCase)
{
    if (!Benchmarks::install(generatorOf(loadingCase))) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    for (auto _ : state) {
        const UserListModel model;
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Each record on its own, as UserInfo::getUser() builds it: every group
// looked up anew, and "/etc/passwd" read again for each.
void loadRecordByRecord(benchmark::State &state, const Benchmarks::LoadingCase &loadingCase)
{
    if (!Benchmarks::install(generatorOf(loadingCase))) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    for (auto _ : state) {
        QList<UserInfo> users;
        FILE *file = fopen("/etc/passwd", "r");
        while (passwd *entry = fgetpwent(file)) {
            users.append(UserInfo::getUser(entry));
        }
        fclose(file);
        benchmark::DoNotOptimize(users.size());
    }
}

// What GroupInfo::getGroups() must read: "/etc/passwd" once for the
// primary members, "/etc/group" once for the groups.
void loadGroupsFloor(benchmark::State &state, const Benchmarks::LoadingCase &loadingCase)
{
    if (!Benchmarks::install(generatorOf(loadingCase))) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    for (auto _ : state) {
        readBothFiles();
    }
}

void loadGroups(benchmark::State &state, const Benchmarks::LoadingCase &loadingCase)
{
    if (!Benchmarks::install(generatorOf(loadingCase))) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    for (auto _ : state) {
        const GroupListModel model;
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Accounts of one huge line: a group with this many members (who have no
// accounts), or a GECOS field of this many bytes.
struct HugeLineCase {
    std::string label;
    int size;
    bool gecos;
};

const std::vector<HugeLineCase> &hugeLineCases()
{
    static const std::vector<HugeLineCase> cases = {
        {"250000-members", 250000, false},
        {"500000-members", 500000, false},
        {"1000000-members", 1000000, false},
        {"4500000-byte-gecos", 4500000, true},
    };
    return cases;
}

bool installHugeLine(const HugeLineCase &hugeCase)
{
    QByteArray passwd("root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000:Alice:/home/alice:/bin/sh\n");
    QByteArray group("root:x:0:\nalice:x:1000:\n");
    if (hugeCase.gecos) {
        passwd += "wordy:x:1001:1000:" + QByteArray(hugeCase.size, 'w') + ":/home/wordy:/bin/sh\n";
    } else {
        QByteArrayList members;
        members.reserve(hugeCase.size);
        for (int i = 0; i < hugeCase.size; ++i) {
            members.append('m' + QByteArray::number(i).rightJustified(7, '0'));
        }
        group += "crowd:x:2000:" + members.join(',') + ",alice\n";
    }
    return Benchmarks::install(passwd, group);
}

// The first listing of a fresh process, the only one that libc's
// non-reentrant file functions made pay for a huge line: they keep the
// buffer they grew. Each iteration is a child of its own.
void firstListing(benchmark::State &state, const HugeLineCase &hugeCase)
{
    if (!installHugeLine(hugeCase)) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    const QString listing = hugeCase.gecos ? QString::fromLatin1(usersListing) : QStringLiteral("groups");
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(Benchmarks::firstListingOption), listing});
        bool parsed = false;
        const double seconds = child.waitForFinished(-1) && child.exitCode() == 0 ? child.readAllStandardOutput().trimmed().toDouble(&parsed) : 0;
        if (!parsed) {
            state.SkipWithError("the child did not report its time");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void readHugeLine(benchmark::State &state, const HugeLineCase &hugeCase)
{
    if (!installHugeLine(hugeCase)) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    for (auto _ : state) {
        readBothFiles();
    }
}

// Quick to load, with ticked and unticked, system and administrator rows.
AccountGenerator filterDatabase(int rows)
{
    return AccountGenerator(rows, 20, 1, AccountGenerator::SharedPrimaryGroup);
}

QStringList everyThirdName(const AccountGenerator &generator)
{
    QStringList names;
    for (int account = 0; account < generator.accountCount(); account += 3) {
        names.append(generator.userName(account));
    }
    return names;
}

void filterCycle(benchmark::State &state, int rows)
{
    const AccountGenerator generator = filterDatabase(rows);
    if (!Benchmarks::install(generator)) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    UserListModel model(GroupInfo(), everyThirdName(generator));
    const UserListModel::Filter filters[] = {
        UserListModel::All,
        UserListModel::Ordinary,
        UserListModel::System,
        UserListModel::Administrators,
        UserListModel::Selected,
        UserListModel::Unselected,
    };
    for (auto _ : state) {
        for (UserListModel::Filter filter : filters) {
            model.setFilter(filter);
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}

const int visibleRows = 30;

// A tree view that shows @p model from its middle row on, @c visibleRows
// rows high, as a selection dialog would.
std::unique_ptr<QTreeView> viewOf(QAbstractItemModel *model)
{
    auto view = std::make_unique<QTreeView>();
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setModel(model);
    view->show();
    QApplication::processEvents();
    const int rowHeight = view->sizeHintForRow(0);
    view->resize(400, view->header()->height() + visibleRows * rowHeight + 2 * view->frameWidth());
    view->scrollTo(model->index(model->rowCount() / 2, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    return view;
}

void repaintRows(benchmark::State &state, bool forGroup)
{
    const AccountGenerator generator = filterDatabase(10000);
    if (!Benchmarks::install(generator)) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    // A group's model asks the passwd database in every flags() call; a
    // plain model has no group to ask about.
    const GroupInfo group = forGroup ? GroupInfo::getGroup(QStringLiteral("team00000")) : GroupInfo();
    UserListModel model(group, QStringList());
    model.setFilter(UserListModel::All);
    const std::unique_ptr<QTreeView> view = viewOf(&model);
    for (auto _ : state) {
        view->viewport()->repaint();
    }
}
}

namespace Benchmarks
{
int measureFirstListing(const char *listing)
{
    QElapsedTimer timer;
    timer.start();
    const bool users = std::strcmp(listing, usersListing) == 0;
    const qsizetype records = users ? UserInfo::getUsers().size() : GroupInfo::getGroups().size();
    const qint64 nanoseconds = timer.nsecsElapsed();
    std::printf("%.9f\n", nanoseconds / 1e9);
    return records > 0 ? 0 : 1;
}

std::vector<std::string> hugeLineLabels()
{
    std::vector<std::string> labels;
    for (const HugeLineCase &hugeCase : hugeLineCases()) {
        labels.push_back(hugeCase.label);
    }
    return labels;
}

const std::vector<LoadingCase> &loadingCases()
{
    static const std::vector<LoadingCase> cases = {
        {"1000", 1000, 100, 3, AccountGenerator::SpreadPrimaryGroups},
        {"5000", 5000, 500, 3, AccountGenerator::SpreadPrimaryGroups},
        {"10000", 10000, 1000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"20000", 20000, 2000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"10000-shared", 10000, 1000, 3, AccountGenerator::SharedPrimaryGroup},
        // The layout of user private groups, as adduser makes them.
        {"1000-own", 1000, 100, 3, AccountGenerator::OwnPrimaryGroups},
        {"5000-own", 5000, 500, 3, AccountGenerator::OwnPrimaryGroups},
        {"10000-own", 10000, 1000, 3, AccountGenerator::OwnPrimaryGroups},
    };
    return cases;
}

void readLikeTheFloor()
{
    ::readLikeTheFloor();
}

const std::vector<LoadingCase> &groupLoadingCases()
{
    // As many accounts as groups, each account an explicit member of three
    // and the primary member of one: a group lists three names and gets one
    // more from "/etc/passwd". Then adduser's layout: an own group for each
    // account, which lists nobody, and a team for every ninth account.
    static const std::vector<LoadingCase> cases = {
        {"1000", 1000, 1000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"10000", 10000, 10000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"20000", 20000, 20000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"1000-own", 900, 100, 3, AccountGenerator::OwnPrimaryGroups},
        {"10000-own", 9000, 1000, 3, AccountGenerator::OwnPrimaryGroups},
        {"20000-own", 18000, 2000, 3, AccountGenerator::OwnPrimaryGroups},
    };
    return cases;
}

const std::vector<int> &filterRowCounts()
{
    static const std::vector<int> counts = {1000, 10000};
    return counts;
}

AccountGenerator memoryDatabase()
{
    return AccountGenerator(10000, 1000, 3, AccountGenerator::SharedPrimaryGroup);
}

void registerAccountBenchmarks()
{
    for (const LoadingCase &loadingCase : loadingCases()) {
        const int repetitions = repetitionsFor(loadingCase.accounts);
        for (const auto &[what, function] : {std::pair{"floor", &loadFloor}, std::pair{"users", &loadUsers}, std::pair{"groups", &loadGroups}}) {
            benchmark::RegisterBenchmark(("load/" + std::string(what) + '/' + loadingCase.label).c_str(), function, loadingCase)
                ->Iterations(1)
                ->Repetitions(repetitions)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Milliseconds each: many repetitions, so that the shortest is not the
    // one that the machine's load spared.
    for (const LoadingCase &loadingCase : groupLoadingCases()) {
        for (const auto &[what, function] : {std::pair{"floor", &loadGroupsFloor}, std::pair{"model", &loadGroups}}) {
            benchmark::RegisterBenchmark(("groups/" + std::string(what) + '/' + loadingCase.label).c_str(), function, loadingCase)
                ->Iterations(loadingCase.groups <= 1000 ? 50 : 10)
                ->Repetitions(7)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Only the smallest: the record-by-record cost grows with the square of
    // the accounts times the groups.
    benchmark::RegisterBenchmark(("load/recordByRecord/" + loadingCases().front().label).c_str(), &loadRecordByRecord, loadingCases().front())
        ->Iterations(1)
        ->Repetitions(repetitionsFor(loadingCases().front().accounts))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (const HugeLineCase &hugeCase : hugeLineCases()) {
        benchmark::RegisterBenchmark(("huge/first/" + hugeCase.label).c_str(), &firstListing, hugeCase)
            ->Iterations(1)
            ->Repetitions(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("huge/floor/" + hugeCase.label).c_str(), &readHugeLine, hugeCase)
            ->Iterations(1)
            ->Repetitions(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (int rows : filterRowCounts()) {
        // A fixed number of iterations: Google Benchmark would otherwise run
        // the function, and so load the model, once per guess of the count.
        benchmark::RegisterBenchmark(("filter/cycle/" + std::to_string(rows)).c_str(), &filterCycle, rows)
            ->Iterations(500000 / rows)
            ->Repetitions(3)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("flags/repaint/group", &repaintRows, true)->Iterations(20)->Repetitions(3)->UseRealTime();
    benchmark::RegisterBenchmark("flags/repaint/plain", &repaintRows, false)->Iterations(200)->Repetitions(3)->UseRealTime();
}
}
