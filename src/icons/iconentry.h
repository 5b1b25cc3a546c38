/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_ICONENTRY_H
#define KELMOUSERSQT_ICONENTRY_H

#include <QByteArray>

/**
 * The picture of an ICO or CUR file that Qt's icon reader decodes: the first
 * entry of the file's directory.
 *
 * The directory gives each entry a size of at most 256 x 256, and that is
 * what the reader reports before decoding; but an entry may hold a whole
 * PNG file, which is decoded at the size of its own header, whatever the
 * directory says. A 167-byte icon of "16 x 16" can so hold a PNG of
 * 20000 x 20000. An entry in BMP form is decoded at the directory's size,
 * which Qt keeps to 256 x 256.
 *
 * Internal to the library.
 */
class IconEntry
{
public:
    /// The first entry of the directory of @p icon, an ICO or CUR file.
    explicit IconEntry(const QByteArray &icon);

    /**
     * @return whether the directory has an entry whose data lies within the
     *         file; Qt 6 decodes no other, and Qt 5 would read a PNG entry
     *         into a buffer of the size the directory claims
     */
    bool isValid() const;

    /// @return whether the entry holds a PNG file, as Qt tells by its signature
    bool isPng() const;

    /// @return the entry's data, a PNG file where isPng()
    const QByteArray &data() const;

private:
    QByteArray m_data;
    bool m_valid = false;
};

#endif // KELMOUSERSQT_ICONENTRY_H
