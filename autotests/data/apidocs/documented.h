/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

// A header for the API reference check (autotests/crosscutting/apidocscheck.cmake).
// Everything public is documented, so the check passes; the check takes
// each doc comment away in turn from a copy, which must fail.

/**
 * @class Sample documented.h <Sample>
 *
 * A class for the check to read.
 *
 * @snippet userinfo.cpp describe
 */
class Sample
{
public:
    /// The colours.
    enum Colour {
        Red, ///< the first
        Green, ///< the second
    };

    /// A pair of numbers.
    struct Pair {
        /// The first number.
        int first = 0;
        /// The second number.
        int second = 0;
    };

    /**
     * Paints.
     *
     * @param colour the colour to paint with
     * @param times how often
     */
    void paint(Colour colour, int times);

    /// @return whether it has been painted
    bool isPainted() const;

private:
    // Private members need no doc comment.
    void mix();
    bool m_painted = false;
};

/**
 * @class Widget documented.h <Widget>
 *
 * An object for the check to read, which inherits Qt's members: their
 * lists must come without the noise of Qt's tag files.
 */
class Widget : public QObject
{
    Q_OBJECT

public:
    /**
     * Builds it.
     *
     * @param parent the parent object
     */
    explicit Widget(QObject *parent = nullptr);
};
