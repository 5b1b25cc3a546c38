/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_USERICONDIALOG_H
#define KELMOUSERSQT_USERICONDIALOG_H

#include "kelmousersqt_export.h"

#include <QDialog>
#include <QPixmap>

class IconSelectWidget;

namespace Ui
{
class UserIconDialog;
}

/**
 * @class UserIconDialog usericondialog.h <KelmoUsersQt/UserIconDialog>
 *
 * Lets the user choose the picture of an account: from a file (the file
 * dialog starts in UserUtils::userIconPath()), from the clipboard or as
 * handed in by the tool, then rotate or mirror it and mark a square of it.
 *
 * @snippet usericondialog.cpp picture
 *
 * OK stays disabled until a picture has been chosen. The dialog writes
 * nothing: after it has been accepted, the tool reads selectedPixmap() and
 * scales, masks and stores the picture itself.
 *
 * A picture may take at most 256 MiB decoded, at four bytes a pixel (eight
 * for 16 bits a channel): up to 64 megapixels (67108864 pixels, e.g.
 * 9504 x 7061), enough for the 50 and 61 megapixel photos of today's phones
 * and full-frame cameras, but not for 100 megapixel medium-format ones. That
 * is also the most Qt 6 decodes by default (QImageReader::allocationLimit()),
 * so the dialog takes the same pictures with Qt 5 and Qt 6. The size is read
 * from the picture's header before anything is decoded; a larger picture,
 * or one whose format gives no size before decoding, is taken as
 * unreadable, as a broken file is, with a warning naming its size. This
 * holds for files, the clipboard and setPixmap() alike, so that a file of a
 * few hundred bytes that claims 60000 x 60000 pixels cannot take gigabytes.
 *
 * The decoder's work is bounded too, before decoding, from the picture's
 * own structure: a JPEG may have at most 100 scans (the most that
 * libjpeg-turbo's cjpeg and jpegtran write), the PNG inside an ICO or CUR
 * icon is bounded by its own header, not by the icon's directory, a GIF by
 * the screen that its decoder allocates and by the pixels its data decode
 * to, and a PNG is decoded without its compressed text and without a chunk
 * cut short by the end of the file (libpng would allocate the length it
 * claims). The formats read
 * are those of Qt itself: BMP, GIF, ICO, CUR, JPEG, PBM, PGM, PNG, PPM, XBM
 * and XPM. A format that another image plugin adds (SVG, WebP, TIFF, ...)
 * is unreadable here, with a warning naming it: its decoder may take any
 * time, and nothing here can tell how much before it runs.
 *
 * Only regular files, or links to them, are read: a FIFO, a device or a
 * directory chosen in the file dialog is an unreadable picture too, and is
 * never opened (opening a FIFO would wait for a writer for good). A file
 * is read whole, up to 256 MiB, and decoded from memory.
 *
 * @par Icons
 * The buttons show the theme icons "document-open", "edit-paste",
 * "edit-select-all", "object-rotate-right", "object-rotate-left",
 * "object-flip-horizontal" and "object-flip-vertical"; where the theme
 * lacks one, the button shows no picture.
 *
 * @par Log messages
 * In the category "kelmo.users.icons", as warnings beginning with
 * "UserIconDialog: ", each time a picture chosen (a file, the clipboard,
 * setPixmap()) is not read: larger than the bound above, costlier to decode
 * than it allows, in a format that gives no size or that only another
 * plugin reads, above 256 MiB or not a regular file. Each names the file
 * and why. A tool silences them with the rule
 * "kelmo.users.icons.warning=false" (QLoggingCategory::setFilterRules(), or
 * QT_LOGGING_RULES, which overrides the tool's rules).
 */
class KELMOUSERSQT_EXPORT UserIconDialog : public QDialog
{
    Q_OBJECT

public:
    /**
     * Builds the dialog with an empty preview.
     *
     * @param parent the parent widget, or null
     */
    explicit UserIconDialog(QWidget *parent = nullptr);
    /// Deletes the form; the widgets, the crop widget among them, go with
    /// the dialog, their Qt parent.
    ~UserIconDialog() override;

    /**
     * Shows @p pixmap as the picture to crop, with its largest centred
     * square selected, and enables OK (even for a null pixmap). A pixmap
     * above the size bound above leaves the preview empty, as a null one.
     */
    void setPixmap(const QPixmap &pixmap);

    /**
     * @return the marked square of the current picture at the picture's own
     *         resolution, also after the dialog was rejected; a null pixmap
     *         when there is no picture
     */
    QPixmap selectedPixmap() const;

private Q_SLOTS:
    KELMOUSERSQT_NO_EXPORT void on_fileButton_clicked(bool checked);
    KELMOUSERSQT_NO_EXPORT void on_clipboardButton_clicked();

private:
    KELMOUSERSQT_NO_EXPORT void enableOk();

    Ui::UserIconDialog *ui;
    IconSelectWidget *m_iconWidget;
};

#endif // KELMOUSERSQT_USERICONDIALOG_H
