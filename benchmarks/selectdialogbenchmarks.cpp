/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "benchmarks.h"
#include "lookupcounters.h"
#include "privatenscd.h"

#include <KelmoUsersQt/groupinfo.h>
#include <KelmoUsersQt/userlistmodel.h>
#include <KelmoUsersQt/userselectdialog.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace
{
// Members of a team chosen in the dialog: 10000 accounts, 20 teams of
// which each account is an explicit member of one, and the primary groups
// spread over the teams, so that the dialog for a team shows its 1000
// members ticked, 500 of them locked (it is their primary group). Twenty
// groups keep loading short: what the figures show is the dialog's passwd
// lookups.
const int dialogAccounts = 10000;
const char dialogGroupName[] = "team00000";

AccountGenerator dialogDatabase()
{
    return AccountGenerator(dialogAccounts, 20, 1, AccountGenerator::SpreadPrimaryGroups);
}

// A step that paints nothing within this time has gone wrong; the slowest,
// opening over the files, takes tens of seconds.
const int paintTimeoutMs = 300000;

// Counts the paint events of one widget, so that a step can wait for the
// paint that shows its result.
class PaintCounter : public QObject
{
public:
    int paints() const
    {
        return m_paints;
    }

    // Runs the event loop until a paint after the @p seen ones has been
    // handled.
    bool waitForPaintAfter(int seen) const
    {
        QElapsedTimer waiting;
        waiting.start();
        while (m_paints == seen) {
            if (waiting.elapsed() > paintTimeoutMs) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_paints;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_paints = 0;
};

// The child's side: one dialog at a time, driven through its widgets as the
// person at the screen would. Each step returns the seconds of what it
// measures and then puts the dialog back as it was, untimed.
class DialogDriver
{
public:
    std::optional<double> open()
    {
        m_dialog.reset();
        const GroupInfo group = GroupInfo::getGroup(QString::fromLatin1(dialogGroupName));
        if (group.isEmpty()) {
            return fail("no group " + std::string(dialogGroupName));
        }
        QElapsedTimer timer;
        timer.start();
        m_dialog = std::make_unique<UserSelectDialog>(group, group.users());
        m_view = m_dialog->findChild<QTreeView *>(QStringLiteral("usersTreeView"));
        m_filter = m_dialog->findChild<QComboBox *>(QStringLiteral("userFilterComboBox"));
        m_search = m_dialog->findChild<QLineEdit *>(QStringLiteral("filterLineEdit"));
        if (!m_view || !m_filter || !m_search) {
            return fail("the dialog lacks the widgets of its .ui file");
        }
        m_view->viewport()->installEventFilter(&m_paints);
        const int seen = m_paints.paints();
        m_dialog->show();
        if (!m_paints.waitForPaintAfter(seen)) {
            return fail("the dialog's view was not painted");
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        return expectRows(dialogAccounts - dialogAccounts / 50) ? std::optional<double>(seconds) : std::nullopt;
    }

    // From "Ordinary" to "All" in the filter combo box.
    std::optional<double> changeFilter()
    {
        if (!m_dialog) {
            return fail("no dialog open");
        }
        QElapsedTimer timer;
        timer.start();
        if (!chooseFilter(UserListModel::All)) {
            return fail("the view was not painted after the filter changed");
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!expectRows(dialogAccounts) || !chooseFilter(UserListModel::Ordinary)) {
            return std::nullopt;
        }
        return seconds;
    }

    // A "5" typed into the empty search field.
    std::optional<double> typeInSearch()
    {
        if (!m_dialog) {
            return fail("no dialog open");
        }
        QElapsedTimer timer;
        timer.start();
        int seen = m_paints.paints();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(m_search, &press);
        QApplication::sendEvent(m_search, &release);
        if (!m_paints.waitForPaintAfter(seen)) {
            return fail("the view was not painted after the keystroke");
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (m_search->text() != QLatin1String("5")) {
            return fail("the keystroke did not reach the search field");
        }
        if (m_view->model()->rowCount() >= dialogAccounts - dialogAccounts / 50) {
            return fail("the search field's text filtered nothing");
        }
        seen = m_paints.paints();
        m_search->clear();
        if (!m_paints.waitForPaintAfter(seen)) {
            return fail("the view was not painted after the search field was cleared");
        }
        return seconds;
    }

    std::string error() const
    {
        return m_error;
    }

private:
    std::nullopt_t fail(const std::string &error)
    {
        m_error = error;
        return std::nullopt;
    }

    bool chooseFilter(UserListModel::Filter filter)
    {
        const int seen = m_paints.paints();
        m_filter->setCurrentIndex(m_filter->findData(filter));
        return m_paints.waitForPaintAfter(seen);
    }

    bool expectRows(int rows)
    {
        if (m_view->model()->rowCount() != rows) {
            m_error = "the view shows " + std::to_string(m_view->model()->rowCount()) + " rows, not " + std::to_string(rows);
            return false;
        }
        return true;
    }

    std::unique_ptr<UserSelectDialog> m_dialog;
    QTreeView *m_view = nullptr;
    QComboBox *m_filter = nullptr;
    QLineEdit *m_search = nullptr;
    PaintCounter m_paints;
    std::string m_error;
};

// What a step of the child reports: its seconds; and of the whole step,
// the untimed rest included, its passwd lookups, the entries that the
// daemon and that the files gave, and how many of nscd's caches it had
// mapped at the end.
struct StepResult {
    double seconds;
    quint64 lookups;
    quint64 answersOfNscd;
    quint64 answersOfFiles;
    int nscdMappings;
};

// The caches of nscd that this process maps: files that the daemon made
// in its directory and deleted at once.
int nscdMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    QSet<QByteArray> files;
    const QByteArrayList lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype at = line.indexOf("/nscd/db");
        if (at >= 0) {
            files.insert(line.mid(at));
        }
    }
    return int(files.size());
}

// The parent's side of the child, over its standard input and output.
class DialogChild
{
public:
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(Benchmarks::dialogSessionOption)});
        if (!m_process.waitForStarted()) {
            return false;
        }
        const std::optional<QByteArray> greeting = readLine();
        return greeting && *greeting == "ready";
    }

    ~DialogChild()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(paintTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    std::optional<StepResult> run(const char *command)
    {
        m_process.write(QByteArray(command) + '\n');
        const std::optional<QByteArray> answer = readLine();
        if (!answer) {
            m_error = "the child ended";
            return std::nullopt;
        }
        const QList<QByteArray> fields = answer->split(' ');
        bool read[5] = {};
        const StepResult result{fields.value(0).toDouble(&read[0]),
                                fields.value(1).toULongLong(&read[1]),
                                fields.value(2).toULongLong(&read[2]),
                                fields.value(3).toULongLong(&read[3]),
                                fields.value(4).toInt(&read[4])};
        if (fields.size() != 5 || !std::all_of(std::begin(read), std::end(read), [](bool ok) {
                return ok;
            })) {
            m_error = answer->toStdString();
            return std::nullopt;
        }
        return result;
    }

    std::string error() const
    {
        return m_error;
    }

private:
    std::optional<QByteArray> readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(paintTimeoutMs)) {
                return std::nullopt;
            }
        }
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
    std::string m_error;
};

// One child process through every step: over the files alone, or with a
// private nscd whose cache is empty before each cold step. Every lookup
// must have found its entry where the figure says: a figure "with nscd" of
// lookups that went to the files would be a lie.
void dialogSession(benchmark::State &state, bool withNscd)
{
    if (!Benchmarks::install(dialogDatabase())) {
        state.SkipWithError("cannot write the account databases");
        return;
    }
    std::optional<PrivateNscd> nscd;
    if (withNscd) {
        nscd.emplace();
    } else if (QFileInfo::exists(PrivateNscd::socketPath())) {
        state.SkipWithError("a name service cache daemon answers here: the figures would not be those of the files");
        return;
    }
    for (auto _ : state) {
        // Started first, with an empty cache for the first step: a lookup
        // that finds no daemon makes glibc's client leave it alone for the
        // next hundred.
        if (nscd && !nscd->start()) {
            state.SkipWithError(nscd->errorString().toUtf8().constData());
            return;
        }
        DialogChild child;
        if (!child.start()) {
            state.SkipWithError("the dialog's child process did not start");
            return;
        }
        double total = 0;
        const std::vector<Benchmarks::DialogStep> &steps = Benchmarks::dialogSteps();
        for (const Benchmarks::DialogStep &step : steps) {
            if (nscd && step.cold && &step != &steps.front() && !nscd->invalidate()) {
                state.SkipWithError(nscd->errorString().toUtf8().constData());
                return;
            }
            const PrivateNscd::Requests none{0, 0, 0};
            const auto before = nscd ? nscd->requests(QStringLiteral("passwd")) : none;
            const std::optional<StepResult> result = child.run(step.command);
            const auto after = nscd ? nscd->requests(QStringLiteral("passwd")) : none;
            const std::string name = step.name;
            if (!result) {
                state.SkipWithError((name + ": " + child.error()).c_str());
                return;
            }
            if (!before || !after) {
                state.SkipWithError((name + ": " + nscd->errorString().toStdString()).c_str());
                return;
            }
            const quint64 wrong = nscd ? result->answersOfFiles : result->answersOfNscd;
            const quint64 right = nscd ? result->answersOfNscd : result->answersOfFiles;
            std::optional<std::string> failure;
            if (right != result->lookups || wrong != 0) {
                failure = std::to_string(wrong) + " of " + std::to_string(result->lookups) + " passwd lookups were answered by "
                    + (nscd ? "the files" : "an nscd") + ", " + std::to_string(right) + " by " + (nscd ? "nscd" : "the files");
            } else if (nscd && result->nscdMappings <= 0) {
                failure = "the child maps none of nscd's caches";
            } else if (nscd && step.cold && after->misses == before->misses) {
                failure = "nscd looked nothing up for a step that began with an empty cache";
            }
            if (failure) {
                state.SkipWithError((name + ": " + *failure).c_str());
                return;
            }
            std::fprintf(stderr,
                         "  dialog/%s/%s: %llu passwd lookups, all answered by %s",
                         withNscd ? "nscd" : "files",
                         step.name,
                         result->lookups,
                         withNscd ? "nscd" : "the files");
            if (nscd) {
                std::fprintf(stderr, "; %llu hits and %llu misses over its socket", after->hits - before->hits, after->misses - before->misses);
            }
            std::fprintf(stderr, "\n");
            state.counters[step.name] = result->seconds;
            total += result->seconds;
        }
        state.SetIterationTime(total);
    }
}
}

namespace Benchmarks
{
const std::vector<DialogStep> &dialogSteps()
{
    static const std::vector<DialogStep> dialogSteps = {
        {"open-cold", "open", true, "opening (construct, show, first paint), cold"},
        {"open-warm", "open", false, "opening again, warm"},
        {"filter-cold", "filter", true, "filter Ordinary → All, cold"},
        {"filter-warm", "filter", false, "filter Ordinary → All again, warm"},
        {"search-cold", "search", true, "keystroke \"5\" in the search field, cold"},
        {"search-warm", "search", false, "keystroke \"5\" again, warm"},
    };
    return dialogSteps;
}

int runDialogSession()
{
    std::printf("ready\n");
    std::fflush(stdout);
    DialogDriver driver;
    std::string command;
    while (std::getline(std::cin, command)) {
        const quint64 lookups = LookupCounters::passwdLookups();
        const quint64 nscdAnswers = LookupCounters::answersOfNscd();
        const quint64 filesAnswers = LookupCounters::answersOfFiles();
        if (command != "open" && command != "filter" && command != "search") {
            std::printf("error unknown step %s\n", command.c_str());
            std::fflush(stdout);
            continue;
        }
        const std::optional<double> seconds = command == "open" ? driver.open() : command == "filter" ? driver.changeFilter() : driver.typeInSearch();
        if (seconds) {
            std::printf("%.9f %llu %llu %llu %d\n",
                        *seconds,
                        LookupCounters::passwdLookups() - lookups,
                        LookupCounters::answersOfNscd() - nscdAnswers,
                        LookupCounters::answersOfFiles() - filesAnswers,
                        nscdMappings());
        } else {
            std::printf("error %s\n", driver.error().c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}

void registerDialogBenchmarks()
{
    // Once over the files, where a session takes a minute and a half.
    benchmark::RegisterBenchmark("dialog/files", &dialogSession, false)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dialog/nscd", &dialogSession, true)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}
}
