/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_VALIDATIONSTATE_H
#define KELMOUSERSDEMO_VALIDATIONSTATE_H

#include <QString>
#include <QValidator>

/**
 * What a validator makes of a whole text, as a field that does not block
 * input shows it: the person sees "invalid" instead of keys that do nothing.
 */
namespace ValidationState
{
/// @return the state @p validator gives @p text, with the cursor at its end
QValidator::State check(const QValidator *validator, const QString &text);

/// @return "acceptable", "still typing" or "invalid"
QString text(QValidator::State state);
}

#endif
