/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include <KelmoUsersQt/usericondialog.h>
#include <KelmoUsersQt/userutils.h>

#include "iconselectwidget.h"
#include "picturereader.h"
#include "ui_usericondialog.h"

#include <KLocalizedString>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>

namespace
{
// Where the theme has no icon, the form gives each of these buttons an icon
// of the file name ".", which shows no picture. Qt 6 finds no image in that
// file and leaves the icon null, and a tool button with a null icon shows
// its text instead: this keeps such buttons as they are with Qt 5.
void keepPicturelessIcons(std::initializer_list<QToolButton *> buttons)
{
    for (QToolButton *button : buttons) {
        if (button->icon().isNull()) {
            QPixmap nothing(button->iconSize());
            nothing.fill(Qt::transparent);
            button->setIcon(QIcon(nothing));
        }
    }
}
}

UserIconDialog::UserIconDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UserIconDialog)
    , m_iconWidget(nullptr)
{
    ui->setupUi(this);
    // "Reset selection" has no such fallback: it keeps what the theme gives.
    keepPicturelessIcons({ui->fileButton,
                          ui->clipboardButton,
                          ui->rotateClockwiseButton,
                          ui->rotateCounterClockwiseButton,
                          ui->horizontalMirrorButton,
                          ui->verticalMirrorButton});

    m_iconWidget = new IconSelectWidget(this);
    auto *previewLayout = new QHBoxLayout;
    previewLayout->addWidget(m_iconWidget);
    ui->previewFrame->setLayout(previewLayout);

    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);

    connect(ui->rotateClockwiseButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::rotateClockwise);
    connect(ui->rotateCounterClockwiseButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::rotateCounterClockwise);
    connect(ui->horizontalMirrorButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::horizontalMirror);
    connect(ui->verticalMirrorButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::verticalMirror);
    connect(ui->selectAllButton, &QToolButton::clicked, m_iconWidget, &IconSelectWidget::selectAll);
}

UserIconDialog::~UserIconDialog()
{
    delete ui;
}

void UserIconDialog::setPixmap(const QPixmap &pixmap)
{
    m_iconWidget->setImage(pixmap.toImage());
    enableOk();
}

QPixmap UserIconDialog::selectedPixmap() const
{
    return m_iconWidget->selectedPixmap();
}

void UserIconDialog::on_fileButton_clicked(bool checked)
{
    Q_UNUSED(checked)
    const QString fileName =
        QFileDialog::getOpenFileName(this, i18n("Select Image"), UserUtils::userIconPath(), i18n("Images (*.png *.xpm *.jpg *.jpeg *.icon *.svg)"));
    if (fileName.isEmpty()) {
        return;
    }
    m_iconWidget->loadImage(fileName);
    // Even for a file that turned out unreadable: the choice was made.
    enableOk();
}

void UserIconDialog::on_clipboardButton_clicked()
{
    const QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *mimeData = clipboard->mimeData(QClipboard::Clipboard);
    if (!mimeData || !mimeData->hasImage()) {
        return;
    }
    m_iconWidget->setImage(PictureReader::readMimeData(mimeData));
    enableOk();
}

void UserIconDialog::enableOk()
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}
