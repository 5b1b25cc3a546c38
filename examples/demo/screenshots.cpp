/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "screenshots.h"

#include <KLocalizedString>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

namespace Screenshots
{
// Selects the tabs one by one and grabs the whole window for each, stopping at the first failed
// save and leaving error untouched on success, so callers who test it should pass it in empty.
QStringList saveTabs(QWidget *window, QTabWidget *tabs, const QString &directory, QString &error)
{
    QStringList paths;
    if (!QDir().mkpath(directory)) {
        error = i18nc("@info", "Cannot create the folder %1", directory);
        return paths;
    }
    const int shownBefore = tabs->currentIndex();
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        // Layouts and views settle through posted events.
        QApplication::processEvents();
        // Numbers start at 1: the first tab, if its object is named "a", becomes "1-a.png".
        const QString name = QStringLiteral("%1-%2.png").arg(index + 1).arg(tabs->widget(index)->objectName());
        const QString path = QDir(directory).filePath(name);
        if (!window->grab().save(path, "PNG")) {
            error = i18nc("@info", "Cannot write %1", path);
            break;
        }
        paths.append(path);
    }
    // Reached after a failed save as well, so the earlier tab comes back either way.
    tabs->setCurrentIndex(shownBefore);
    return paths;
}
}
