/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "localfiles.h"

#include "accountfile.h"

#include <QMultiHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace
{
// What tells one state of a file from the next: a file written in place
// changes its size or its times, one replaced by a rename its inode.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool exists = false;

    // Two states of a missing file are equal, as their other fields keep their defaults, so a file
    // that stays missing is not opened again for each question.
    bool operator==(const FileState &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileState stateOf(const char *path)
{
    FileState state;
    struct stat status;
    if (stat(path, &status) == 0) {
        state.exists = true;
        state.device = status.st_dev;
        state.inode = status.st_ino;
        state.size = status.st_size;
        state.modified = status.st_mtim;
        state.changed = status.st_ctim;
    }
    return state;
}

// The overloads of nameOf() and idOf() let the FileNames template read passwd and group entries
// with the same calls.
const char *nameOf(const passwd &entry)
{
    return entry.pw_name;
}

unsigned int idOf(const passwd &entry)
{
    return entry.pw_uid;
}

const char *nameOf(const group &entry)
{
    return entry.gr_name;
}

unsigned int idOf(const group &entry)
{
    return entry.gr_gid;
}

// The names and numbers of one account file, as last read.
template<typename Entry>
class FileNames
{
public:
    explicit FileNames(const char *path)
        : m_path(path)
    {
    }

    bool holds(const QString &name, unsigned int id)
    {
        // Held through the check, the reading and the lookup, because read() empties the hash that
        // another thread may be asking.
        const QMutexLocker locker(&m_mutex);
        // Taken before the file is read: if the file changes during the reading, the older state
        // is stored, and the next call sees a difference and reads again.
        const FileState state = stateOf(m_path);
        if (!m_read || !(state == m_state)) {
            read();
            m_state = state;
            m_read = true;
        }
        return m_ids.contains(name, id);
    }

private:
    void read()
    {
        // Cleared before opening, so that a file which cannot be opened leaves no names of its
        // former content.
        m_ids.clear();
        AccountFile<Entry> file(m_path);
        if (!file.isOpen()) {
            return;
        }
        while (const Entry *entry = file.next()) {
            m_ids.insert(QString::fromLatin1(nameOf(*entry)), idOf(*entry));
        }
    }

    const char *const m_path;
    QMutex m_mutex;
    FileState m_state;
    bool m_read = false;
    // A name may stand on several lines: with "a" at 1000 and again at 1001, both pairs are held,
    // where a QHash would keep only the last.
    QMultiHash<QString, unsigned int> m_ids;
};
}

namespace LocalFiles
{
bool holdsUser(const QString &name, unsigned int uid)
{
    // Static, so that the names read by one call serve the next; C++ makes its construction on the
    // first call thread-safe.
    static FileNames<passwd> passwdFile("/etc/passwd");
    return passwdFile.holds(name, uid);
}

bool holdsGroup(const QString &name, unsigned int gid)
{
    static FileNames<group> groupFile("/etc/group");
    return groupFile.holds(name, gid);
}
}
