/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSDEMO_PICTURETAB_H
#define KELMOUSERSDEMO_PICTURETAB_H

#include <QPixmap>
#include <QWidget>

namespace Ui
{
class PictureTab;
}

/**
 * An account picture: chosen and cropped in UserIconDialog, or a random
 * stock face, shown as a round avatar. Until there is one, the current
 * account's initial stands in for it.
 */
class PictureTab : public QWidget
{
    Q_OBJECT

public:
    explicit PictureTab(QWidget *parent = nullptr);
    ~PictureTab() override;

    /// Shows the initial of @p name while no picture has been chosen.
    void setAccountName(const QString &name);

    /**
     * Shows a random stock face, or says that there is none.
     *
     * @return whether a face was shown
     */
    bool showRandomFace();

    /// @return the avatar shown, of Avatar::size pixels
    QPixmap avatar() const;

private Q_SLOTS:
    void on_chooseButton_clicked();
    void on_randomFaceButton_clicked();

private:
    void showPicture(const QPixmap &picture, const QString &source);

    Ui::PictureTab *ui;
    QString m_accountName;
    bool m_hasPicture = false;
};

#endif
