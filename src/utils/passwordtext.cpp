/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "passwordtext.h"

bool PasswordText::isHashable(const QString &password)
{
    return !password.contains(QChar(QChar::Null)) && password.isValidUtf16();
}
