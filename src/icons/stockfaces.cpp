/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// The stock face pictures that the desktop installs for user accounts.

#include <KelmoUsersQt/userutils.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace
{
const char facesDirectory[] = "/usr/share/nuv/faces";
const QLatin1String redDefaultStem("default-user-red.");

// Every visible file in the directory and in its direct subdirectories, in
// the order the file system lists them.
QFileInfoList stockFaces()
{
    const QDir faces(UserUtils::userIconPath());
    QFileInfoList pool = faces.entryInfoList(QDir::Files, QDir::Unsorted);
    const QFileInfoList subdirectories = faces.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &subdirectory : subdirectories) {
        pool += QDir(subdirectory.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Unsorted);
    }
    return pool;
}
}

QString UserUtils::userIconPath()
{
    return QString::fromLatin1(facesDirectory);
}

QString UserUtils::getRandomUserIcon(bool preferDefault)
{
    const QFileInfoList pool = stockFaces();
    if (pool.isEmpty()) {
        return QString();
    }

    if (preferDefault) {
        for (const QFileInfo &face : pool) {
            if (face.fileName().startsWith(redDefaultStem)) {
                return face.absoluteFilePath();
            }
        }
    }

    // A draw of the red default (or of anything named after it) takes the
    // next entry, whatever that is: with the red default alone, it is the
    // answer all the same.
    int index = QRandomGenerator::global()->bounded(pool.size());
    if (pool.at(index).fileName().contains(redDefaultStem)) {
        index = (index + 1) % pool.size();
    }
    return pool.at(index).absoluteFilePath();
}
