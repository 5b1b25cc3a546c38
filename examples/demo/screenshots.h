/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_SCREENSHOTS_H
#define KELMOUSERSDEMO_SCREENSHOTS_H

#include <QString>
#include <QStringList>

class QTabWidget;
class QWidget;

/**
 * Pictures of every tab of a window, for machines without a display and
 * for the documentation.
 */
namespace Screenshots
{
/**
 * Shows each tab of @p tabs in turn and saves @p window as a PNG file
 * "<n>-<object name of the tab>.png" in @p directory, which is made when
 * missing. The tab shown before is shown again afterwards.
 *
 * @param error receives the reason when a file could not be written
 * @return the paths written, in tab order; those before the failure
 */
QStringList saveTabs(QWidget *window, QTabWidget *tabs, const QString &directory, QString &error);
}

#endif
