/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "snippets.h"

#include <QDebug>
#include <QSpinBox>

//! [lookup]
QString Snippets::describeLimit(const UserInfo &user, const QString &item)
{
    LimitsParser parser;
    QString error;
    if (!parser.readLimitsConf(error)) {
        qWarning() << error; // translated, naming the file
        return QString();
    }
    const QVariant value = parser.getItem(user, item); // invalid when no line applies
    if (!value.isValid()) {
        return QString();
    }
    return LimitsParser::itemToolTip(item) + QStringLiteral(": ") + LimitsParser::valueToString(value, item);
}
//! [lookup]

//! [descriptor]
QSpinBox *Snippets::createLimitSpinBox(const QString &item, QWidget *parent)
{
    const FieldDescriptor field = LimitsParser::fieldDescriptor(item);
    auto *spinBox = new QSpinBox(parent);
    spinBox->setRange(field.minValue, field.maxValue);
    if (field.minValue == -1) {
        spinBox->setSpecialValueText(QStringLiteral("unlimited")); // -1 is no limit
    }
    spinBox->setToolTip(field.description);
    return spinBox;
}
//! [descriptor]

//! [fields]
QStringList Snippets::linesOfDomain(const QString &domain)
{
    LimitsParser parser;
    QString error;
    parser.readLimitsConf(error); // on failure, the lines of the files before the bad one
    QStringList lines;
    const QList<LimitsField> fields = parser.fields(); // limits.conf first, then limits.d
    for (const LimitsField &field : fields) {
        if (field.domain == domain) {
            lines << field.type + QLatin1Char(' ') + field.item + QLatin1Char(' ') + LimitsParser::valueToString(field.value, field.item);
        }
    }
    return lines;
}
//! [fields]
