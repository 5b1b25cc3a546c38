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
#include <QHeaderView>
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
#include <cstring>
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

// The opening of the dialog over the files, at a size where each layout of
// its view costs a fraction of a second, after each setter that a tool may
// call between construction and show(): each layout shows as 2 lookups per
// row, on top of those of the first paint.
const int openingAccounts = 2000;

AccountGenerator openingDatabase()
{
    return AccountGenerator(openingAccounts, 20, 1, AccountGenerator::SpreadPrimaryGroups);
}

// A style sheet reaches every child widget as a change of its style (a
// style set on the dialog alone would not).
void styleSheet(UserSelectDialog &dialog)
{
    dialog.setStyleSheet(QStringLiteral("QLineEdit { padding: 2px; }"));
}

void biggerFont(UserSelectDialog &dialog)
{
    QFont font = dialog.font();
    font.setPointSizeF(font.pointSizeF() + 2);
    dialog.setFont(font);
}

struct OpeningCase {
    Benchmarks::OpeningStep step;
    void (*prepare)(UserSelectDialog &dialog);
};

const OpeningCase openingCases[] = {
    {{"plain", "opening"}, [](UserSelectDialog &) {}},
    {{"single-selection", "opening in single-selection mode"},
     [](UserSelectDialog &dialog) {
         dialog.setSingleSelectionMode(true);
     }},
    {{"font", "opening after setFont()"}, &biggerFont},
    {{"style", "opening after setStyleSheet()"}, &styleSheet},
    {{"style-font-single-selection", "opening after setStyleSheet(), setFont(), single-selection mode"},
     [](UserSelectDialog &dialog) {
         styleSheet(dialog);
         biggerFont(dialog);
         dialog.setSingleSelectionMode(true);
     }},
};

// The rows of the team that are shown under "Ordinary" and locked.
int lockedOrdinaryRows(const AccountGenerator &generator)
{
    int locked = 0;
    for (int account = 0; account < generator.accountCount(); ++account) {
        locked += generator.primaryGroupName(account) == QLatin1String(dialogGroupName) && !generator.isSystemAccount(account);
    }
    return locked;
}

bool filesAnswer(benchmark::State &state)
{
    if (QFileInfo::exists(PrivateNscd::socketPath())) {
        state.SkipWithError("a name service cache daemon answers here: the figures would not be those of the files");
        return false;
    }
    return true;
}

struct OpenedDialog {
    std::unique_ptr<UserSelectDialog> dialog;
    QTreeView *view = nullptr;
};

// Constructs the dialog for the team, lets @p prepare set it up, shows it
// and waits for the first paint of its view.
std::optional<OpenedDialog> openDialog(void (*prepare)(UserSelectDialog &), PaintCounter &paints, std::string &error)
{
    const GroupInfo group = GroupInfo::getGroup(QString::fromLatin1(dialogGroupName));
    if (group.isEmpty()) {
        error = "no group " + std::string(dialogGroupName);
        return std::nullopt;
    }
    OpenedDialog opened;
    opened.dialog = std::make_unique<UserSelectDialog>(group, group.users());
    opened.view = opened.dialog->findChild<QTreeView *>(QStringLiteral("usersTreeView"));
    if (!opened.view) {
        error = "the dialog lacks its view";
        return std::nullopt;
    }
    prepare(*opened.dialog);
    opened.view->viewport()->installEventFilter(&paints);
    const int seen = paints.paints();
    opened.dialog->show();
    if (!paints.waitForPaintAfter(seen)) {
        error = "the dialog's view was not painted";
        return std::nullopt;
    }
    const int rows = opened.view->model()->rowCount();
    if (rows != openingAccounts - openingAccounts / 50) {
        error = "the view shows " + std::to_string(rows) + " rows";
        return std::nullopt;
    }
    return opened;
}

void openingSession(benchmark::State &state, const OpeningCase &openingCase)
{
    if (!Benchmarks::install(openingDatabase()) || !filesAnswer(state)) {
        if (!state.error_occurred()) {
            state.SkipWithError("cannot write the account databases");
        }
        return;
    }
    quint64 lookups = 0;
    for (auto _ : state) {
        PaintCounter paints;
        std::string error;
        const quint64 before = LookupCounters::passwdLookups();
        QElapsedTimer timer;
        timer.start();
        const std::optional<OpenedDialog> opened = openDialog(openingCase.prepare, paints, error);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        lookups = LookupCounters::passwdLookups() - before;
        if (!opened) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["lookups"] = double(lookups);
}

// Ctrl+A in the opened dialog's view, to the paint that shows every row
// selected; then a repaint of the header with all of them selected.
void selectAllSession(benchmark::State &state)
{
    if (!Benchmarks::install(openingDatabase()) || !filesAnswer(state)) {
        if (!state.error_occurred()) {
            state.SkipWithError("cannot write the account databases");
        }
        return;
    }
    quint64 selectLookups = 0;
    quint64 headerLookups = 0;
    double headerSeconds = 0;
    for (auto _ : state) {
        PaintCounter paints;
        std::string error;
        const std::optional<OpenedDialog> opened = openDialog([](UserSelectDialog &) {}, paints, error);
        if (!opened) {
            state.SkipWithError(error.c_str());
            return;
        }
        const int seen = paints.paints();
        const quint64 before = LookupCounters::passwdLookups();
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(opened->view, &press);
        if (!paints.waitForPaintAfter(seen)) {
            state.SkipWithError("the view was not painted after Ctrl+A");
            return;
        }
        // The header repaints as well, and must have done so for the figure.
        QApplication::processEvents();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        selectLookups = LookupCounters::passwdLookups() - before;
        if (opened->view->selectionModel()->selectedRows().size() != opened->view->model()->rowCount() - lockedOrdinaryRows(openingDatabase())) {
            state.SkipWithError("Ctrl+A did not select every row that is not locked");
            return;
        }
        const quint64 beforeHeader = LookupCounters::passwdLookups();
        timer.restart();
        opened->view->header()->viewport()->repaint();
        headerSeconds = timer.nsecsElapsed() / 1e9;
        headerLookups = LookupCounters::passwdLookups() - beforeHeader;
    }
    state.counters["lookups"] = double(selectLookups);
    state.counters["header"] = headerSeconds;
    state.counters["header-lookups"] = double(headerLookups);
}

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

const std::vector<OpeningStep> &openingSteps()
{
    static const std::vector<OpeningStep> steps = [] {
        std::vector<OpeningStep> all;
        for (const OpeningCase &openingCase : openingCases) {
            all.push_back(openingCase.step);
        }
        return all;
    }();
    return steps;
}

void registerDialogBenchmarks()
{
    // Once over the files, where a session takes a minute and a half.
    benchmark::RegisterBenchmark("dialog/files", &dialogSession, false)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dialog/nscd", &dialogSession, true)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (const OpeningCase &openingCase : openingCases) {
        benchmark::RegisterBenchmark(("opening/" + std::string(openingCase.step.name)).c_str(), &openingSession, openingCase)
            ->Iterations(1)
            ->Repetitions(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("opening/select-all", &selectAllSession)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
}
