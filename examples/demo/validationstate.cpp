/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "validationstate.h"

#include <KLocalizedString>

namespace ValidationState
{
QValidator::State check(const QValidator *validator, const QString &text)
{
    // validate() may fix the text up in place; the field keeps what was typed.
    QString copy = text;
    int position = copy.size();
    return validator->validate(copy, position);
}

QString text(QValidator::State state)
{
    switch (state) {
    case QValidator::Acceptable:
        return i18nc("validation state", "acceptable");
    case QValidator::Intermediate:
        return i18nc("validation state", "still typing");
    case QValidator::Invalid:
        break;
    }
    return i18nc("validation state", "invalid");
}
}
