/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_NAMELENGTH_H
#define KELMOUSERSQT_NAMELENGTH_H

#include <QRegularExpressionValidator>

// Longer user and group names do not fit the login records (utmp), and the
// system's account tools refuse them.
constexpr int maxNameLength = 32;

/**
 * The validate() of the user and group name validators: @p validator's
 * pattern decides for names that fit, a longer one is Invalid even while it
 * is being typed.
 */
inline QValidator::State validateNameOfMaxLength(const QRegularExpressionValidator &validator, QString &input, int &pos)
{
    if (input.size() > maxNameLength) {
        return QValidator::Invalid;
    }
    return validator.QRegularExpressionValidator::validate(input, pos);
}

#endif
