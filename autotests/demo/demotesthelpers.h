/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_DEMOTESTHELPERS_H
#define KELMOUSERSDEMO_DEMOTESTHELPERS_H

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

/// The text of the label @p name inside @p widget, or "<no label>".
inline QString labelText(const QWidget *widget, const char *name)
{
    const auto *label = widget->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

/**
 * Clicks the button @p name of @p widget, which opens a modal dialog of
 * type @p Dialog, lets @p prepare act on that dialog and then presses its
 * OK button, as the person at the screen would.
 *
 * @return whether such a dialog came up and was accepted
 */
template<typename Dialog>
bool clickAndAccept(QWidget *widget, const char *name, const std::function<void(Dialog *)> &prepare = {})
{
    auto *button = widget->findChild<QAbstractButton *>(QLatin1String(name));
    if (!button || !button->isEnabled()) {
        return false;
    }
    bool accepted = false;
    QTimer::singleShot(0, widget, [&accepted, prepare] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // Nothing to accept; whatever is modal goes away unaccepted.
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                other->reject();
            }
            return;
        }
        if (prepare) {
            prepare(dialog);
        }
        auto *buttonBox = dialog->template findChild<QDialogButtonBox *>();
        QPushButton *ok = buttonBox ? buttonBox->button(QDialogButtonBox::Ok) : nullptr;
        if (ok && ok->isEnabled()) {
            QTest::mouseClick(ok, Qt::LeftButton);
            accepted = dialog->result() == QDialog::Accepted;
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return accepted;
}

#endif
