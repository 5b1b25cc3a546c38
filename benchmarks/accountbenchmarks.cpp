/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "benchmarks.h"

#include <KelmoUsersQt/grouplistmodel.h>
#include <KelmoUsersQt/userinfo.h>
#include <KelmoUsersQt/userlistmodel.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <stdio.h>

namespace
{
// The least that any lookup through libc must do to give the same
// answers: every line of both files once, and each account's groups.
void readLikeTheFloor()
{
    std::vector<gid_t> gids(64);
    FILE *passwdFile = fopen("/etc/passwd", "r");
    while (const passwd *entry = fgetpwent(passwdFile)) {
        int count = int(gids.size());
        while (getgrouplist(entry->pw_name, entry->pw_gid, gids.data(), &count) == -1) {
            gids.resize(count);
        }
        benchmark::DoNotOptimize(count);
    }
    fclose(passwdFile);
    FILE *groupFile = fopen("/etc/group", "r");
    while (const group *entry = fgetgrent(groupFile)) {
        benchmark::DoNotOptimize(entry);
    }
    fclose(groupFile);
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
const std::vector<LoadingCase> &loadingCases()
{
    static const std::vector<LoadingCase> cases = {
        {"1000", 1000, 100, 3, AccountGenerator::SpreadPrimaryGroups},
        {"5000", 5000, 500, 3, AccountGenerator::SpreadPrimaryGroups},
        {"10000", 10000, 1000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"20000", 20000, 2000, 3, AccountGenerator::SpreadPrimaryGroups},
        {"10000-shared", 10000, 1000, 3, AccountGenerator::SharedPrimaryGroup},
        // The layout of user private groups, as adduser makes them.
        {"5000-own", 5000, 500, 3, AccountGenerator::OwnPrimaryGroups},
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
    // Only the smallest: the record-by-record cost grows with the square of
    // the accounts times the groups.
    benchmark::RegisterBenchmark(("load/recordByRecord/" + loadingCases().front().label).c_str(), &loadRecordByRecord, loadingCases().front())
        ->Iterations(1)
        ->Repetitions(repetitionsFor(loadingCases().front().accounts))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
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
