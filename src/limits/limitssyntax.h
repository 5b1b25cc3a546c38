/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_LIMITSSYNTAX_H
#define KELMOUSERSQT_LIMITSSYNTAX_H

#include <QString>

/**
 * The words of the limits files on which the catalogue, the reader, the
 * lookups and the display texts have to agree.
 *
 * Internal to the library.
 */
namespace LimitsSyntax
{
/// What "unlimited" and "infinity" read as, and the bound of a range that has none.
constexpr int noLimit = -1;

/// The domain of the lines that apply to every user.
const QString &wildcard();
}

#endif // KELMOUSERSQT_LIMITSSYNTAX_H
