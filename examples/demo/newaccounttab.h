/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_NEWACCOUNTTAB_H
#define KELMOUSERSDEMO_NEWACCOUNTTAB_H

#include <KelmoUsersQt/passwordhasher.h>

#include <QWidget>

class QLabel;
class QLineEdit;
class QValidator;

namespace Ui
{
class NewAccountTab;
}

/**
 * The checks of a new account's fields: user name, group name and GECOS
 * text through the library's validators, each with its state as it is
 * typed, and the hash a tool would store for a password: by default with
 * the system's own method (PasswordHasher::system()), which the tab names.
 *
 * The validators are not set on the fields, which would swallow the keys
 * that make a text invalid; the state says so instead. A password is hashed
 * when the person asks for it, not at each key: yescrypt takes tens of
 * milliseconds on purpose. The password lives in its field only: it is
 * neither kept, logged nor written anywhere.
 */
class NewAccountTab : public QWidget
{
    Q_OBJECT

public:
    explicit NewAccountTab(QWidget *parent = nullptr);
    ~NewAccountTab() override;

    /// Fills every field with an example, for pictures of the tab.
    void fillExample();

private Q_SLOTS:
    void on_userNameLineEdit_textChanged(const QString &text);
    void on_groupNameLineEdit_textChanged(const QString &text);
    void on_gecosLineEdit_textChanged(const QString &text);
    void on_passwordLineEdit_textChanged(const QString &password);
    void on_passwordLineEdit_returnPressed();
    void on_hashButton_clicked();
    void on_schemeComboBox_currentIndexChanged(int index);

private:
    void addSchemes();
    void showState(QLabel *label, const QValidator *validator, const QString &text);
    void showMethod();
    void showHash();
    QString hashWithScheme(const QString &password) const;

    Ui::NewAccountTab *ui;
    QValidator *m_userNameValidator;
    QValidator *m_groupNameValidator;
    QValidator *m_gecosValidator;
    // Read once, as a tool would when it opens its dialog.
    PasswordHasher m_systemHasher;
    bool m_libgostInstalled;
};

#endif
