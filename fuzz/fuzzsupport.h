/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#ifndef KELMOUSERSQT_FUZZSUPPORT_H
#define KELMOUSERSQT_FUZZSUPPORT_H

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

/**
 * What the fuzz targets share: cutting one input into the files it stands
 * for, and stopping the run on a broken expectation.
 */
namespace FuzzSupport
{
/// One file of an input: its name (empty for the first) and its bytes.
struct Section {
    QByteArray name;
    QByteArray content;
};

/**
 * Cuts @p data at every line that starts with "%%". The first section is
 * what comes before the first such line, with an empty name; each later one
 * is named by the rest of its "%%" line, trimmed. A newline that ends a
 * section belongs to it, so that files without a last newline can be had
 * too (by ending the input there).
 */
QList<Section> sections(const uint8_t *data, size_t size);

/// The first @p count sections, padded with empty ones.
QList<Section> sections(const uint8_t *data, size_t size, int count);

/**
 * Aborts unless autotests/support/nsrun has put its fixture in place of
 * the system files: a target run outside it would read (never write) the
 * host's own.
 */
void requireFixture();

/**
 * Chooses Qt's offscreen platform unless one is set, for the targets that
 * need a GUI application, before they create it.
 */
void useOffscreenPlatform();

/// Drops every Qt message: the targets' checks are what counts, and the
/// warnings of refused inputs would only slow the run.
void silenceMessages();

/// Prints @p what and aborts, which libFuzzer reports as a crash with the input.
[[noreturn]] void fail(const QByteArray &what);
}

/// Like Q_ASSERT, in every build: aborts the run with the failed condition.
#define KELMO_FUZZ_CHECK(condition, what)                                                                                                                      \
    do {                                                                                                                                                       \
        if (!(condition)) {                                                                                                                                    \
            FuzzSupport::fail(QByteArray("check failed: " #condition ": ") + (what));                                                                          \
        }                                                                                                                                                      \
    } while (false)

#endif
