/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_SESSIONCELLS_H
#define KELMOUSERSDEMO_SESSIONCELLS_H

#include <KelmoUsersQt/sessionlimits.h>

#include <QString>
#include <QVariant>

/**
 * What the limits table shows of SessionLimits for one item of the
 * catalogue: the text and tool tip of its soft and hard cell, and whether
 * the configured value that LimitsParser::getItem() gives is what the
 * module sets.
 *
 * The module's values are in setrlimit()'s units; SessionLimits::valueText()
 * and SessionLimits::settingText() show them in the catalogue's units (KB,
 * minutes, nice levels) where that is exact.
 */
class SessionCells
{
public:
    /// One cell of the session columns.
    struct Cell {
        /// Empty where the module has no such value for the item.
        QString text;
        QString toolTip;
        /// Set by a line of a file, not inherited or reset.
        bool fromLine = false;
    };

    SessionCells() = delete;

    /// @return the soft (or the only) value of @p item in @p limits
    static Cell soft(const SessionLimits &limits, const QString &item);
    /// @return the hard value of @p item in @p limits; empty for the
    ///         session-wide items, which have one value only
    static Cell hard(const SessionLimits &limits, const QString &item);

    /**
     * @return whether the module decides otherwise than @p configured (the
     *         parser's value of @p item): no value it sets from a line is
     *         the configured one, or it sets one from a line where nothing
     *         is configured
     */
    static bool disagrees(const SessionLimits &limits, const QString &item, const QVariant &configured);

    /// @return the tool tip of a configured value that the module overrules
    static QString disagreementText(const SessionLimits &limits, const QString &item);

    /// @return where a value comes from, as a sentence
    static QString sourceText(const SessionLimits::Source &source);
};

#endif
