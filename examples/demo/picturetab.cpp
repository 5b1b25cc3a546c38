/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "picturetab.h"

#include "avatar.h"
#include "ui_picturetab.h"

#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userutils.h>

#include <KLocalizedString>

// Shows one round avatar with a line about its source. The picture dialog and the random face both
// end in showPicture(), which sets m_hasPicture; from then on setAccountName() only records the
// name. Nothing resets that flag, so the placeholder does not return once a picture has been
// shown.
PictureTab::PictureTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PictureTab)
{
    ui->setupUi(this);
    // An empty name draws the "?" placeholder, so the label is filled before an account is
    // selected.
    setAccountName(QString());
}

PictureTab::~PictureTab()
{
    delete ui;
}

void PictureTab::setAccountName(const QString &name)
{
    m_accountName = name;
    if (!m_hasPicture) {
        ui->avatarLabel->setPixmap(Avatar::placeholder(name.isEmpty() ? QStringLiteral("?") : name));
        ui->sourceLabel->setText(i18nc("@info", "No picture chosen yet."));
    }
}

bool PictureTab::showRandomFace()
{
    const QString path = UserUtils::getRandomUserIcon(false);
    const QPixmap face(path);
    // An empty path gives a null pixmap too, so this one test covers both a missing and an
    // unreadable face; the path then decides which message is shown.
    if (face.isNull()) {
        ui->sourceLabel->setText(path.isEmpty() ? i18nc("@info", "There are no stock faces in %1.", UserUtils::userIconPath())
                                                : i18nc("@info", "The stock face %1 could not be read.", path));
        return false;
    }
    showPicture(face, i18nc("@info", "Stock face %1", path));
    return true;
}

QPixmap PictureTab::avatar() const
{
    return ui->avatarLabel->pixmap(Qt::ReturnByValue);
}

void PictureTab::on_chooseButton_clicked()
{
    UserIconDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        showPicture(dialog.selectedPixmap(), i18nc("@info", "Chosen and cropped in the picture dialog"));
    }
}

void PictureTab::on_randomFaceButton_clicked()
{
    showRandomFace();
}

void PictureTab::showPicture(const QPixmap &picture, const QString &source)
{
    const QPixmap avatar = Avatar::rounded(picture);
    // When rounding yields nothing, the earlier avatar, its source line and m_hasPicture stay as
    // they were.
    if (avatar.isNull()) {
        return;
    }
    m_hasPicture = true;
    ui->avatarLabel->setPixmap(avatar);
    ui->sourceLabel->setText(source);
}
