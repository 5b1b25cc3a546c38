/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

#include "gifframe.h"

#include <QByteArray>

#include <array>
#include <memory>

// The reading follows the state machine of Qt's decoder (qgifhandler.cpp,
// QGIFFormat::decode), which differs from the format's own rules where a
// file breaks them: the first sub-block of a graphic control or application
// extension is taken by its length even when that is 0, so the next byte
// is read as the length of another. Reading by the format's rules would
// find another frame than the one decoded.

namespace
{
const int maximumCodeBits = 12;
// Qt's decoder gives up on a string longer than its stack.
const int longestDecodedString = 2 << maximumCodeBits;

// The work of Qt's decoder on the compressed data of one frame, in the
// pixels it puts out: each code costs as many steps as its string has
// pixels. Only the lengths of the strings are kept.
class LzwWork
{
public:
    explicit LzwWork(int minimumCodeSize)
        : m_minimumCodeSize(minimumCodeSize)
        , m_clearCode(1 << minimumCodeSize)
        , m_endCode(m_clearCode + 1)
    {
        resetTable();
    }

    void add(uchar byte)
    {
        if (m_ended) {
            return;
        }
        m_bits |= quint32(byte) << m_bitCount;
        m_bitCount += 8;
        while (m_bitCount >= m_codeSize && !m_ended) {
            const int code = int(m_bits & ((1u << m_codeSize) - 1));
            m_bitCount -= m_codeSize;
            m_bits >>= m_codeSize;
            take(code);
        }
    }

    qint64 pixels() const
    {
        return m_pixels;
    }

private:
    void resetTable()
    {
        m_codeSize = m_minimumCodeSize + 1;
        m_codeSizeLimit = 2 * m_clearCode;
        m_nextCode = m_clearCode + 2;
    }

    int lengthOf(int code) const
    {
        return code < m_clearCode ? 1 : m_lengths[code];
    }

    void take(int code)
    {
        if (code == m_clearCode) {
            if (!m_needFirst) {
                resetTable();
            }
            m_needFirst = true;
            m_lost = false;
        } else if (code == m_endCode) {
            // The decoder reads no further code of the frame.
            m_ended = true;
        } else if (m_needFirst) {
            ++m_pixels;
            // A string that begins with an entry of the table, not with a
            // pixel, makes later entries stand for whatever the table held.
            m_lost = m_lost || code >= m_clearCode + 2;
            m_previousCode = code;
            m_needFirst = false;
        } else {
            takeString(code);
        }
    }

    void takeString(int code)
    {
        // A code not yet in the table is the previous string and its first
        // pixel; any code beyond the next entry leaves the table unknown.
        m_lost = m_lost || code > m_nextCode;
        if (m_lost) {
            m_pixels += longestDecodedString;
        } else {
            m_pixels += code < m_nextCode ? lengthOf(code) : lengthOf(m_previousCode) + 1;
        }
        if (m_nextCode < (1 << maximumCodeBits)) {
            if (!m_lost) {
                m_lengths[m_nextCode] = quint16(lengthOf(m_previousCode) + 1);
            }
            ++m_nextCode;
            if (m_nextCode >= m_codeSizeLimit && m_codeSizeLimit < (1 << maximumCodeBits)) {
                m_codeSizeLimit *= 2;
                ++m_codeSize;
            }
        }
        m_previousCode = code;
    }

    const int m_minimumCodeSize;
    const int m_clearCode;
    const int m_endCode;
    int m_codeSize = 0;
    int m_codeSizeLimit = 0;
    int m_nextCode = 0;
    int m_previousCode = 0;
    quint32 m_bits = 0;
    int m_bitCount = 0;
    bool m_needFirst = true;
    bool m_ended = false;
    bool m_lost = false;
    qint64 m_pixels = 0;
    // Two tables' worth: with 12-bit codes the clear code is 4096 and the
    // codes reach 8191.
    std::array<quint16, 2 << maximumCodeBits> m_lengths{};
};

int word(const uchar *bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

int colourMapEntries(uchar flags)
{
    return flags & 0x80 ? 2 << (flags & 0x07) : 0;
}

// The screen as Qt's decoder takes it for a frame of @p frame at @p offset:
// a screen more than ten times and 16384 pixels larger than the frame is
// disbelieved, and an absent or disbelieved one is where the frame ends.
int canvasSide(int screen, int offset, int frame)
{
    if (screen / 10 > qMax(frame, 16384)) {
        screen = -1;
    }
    return screen <= 0 ? offset + frame : screen;
}

enum class State {
    Header,
    ScreenDescriptor,
    GlobalColourMap,
    Introducer,
    ImageDescriptor,
    CodeSize,
    DataBlockSize,
    ExtensionLabel,
    FirstExtensionBlock,
    SkipBlockSize,
};

struct FrameReading {
    QSize canvasSize;
    QSize size;
    qint64 decodedPixels = 0;
    bool valid = false;
};

FrameReading readFirstFrame(const QByteArray &gif)
{
    FrameReading frame;
    const auto *bytes = reinterpret_cast<const uchar *>(gif.constData());
    const qsizetype end = gif.size();
    qsizetype position = 0;
    QSize screen;
    int screenColours = 0;
    std::unique_ptr<LzwWork> work;
    auto finish = [&frame, &work] {
        frame.decodedPixels = work ? work->pixels() : 0;
        return frame;
    };
    State state = State::Header;
    while (position < end) {
        switch (state) {
        case State::Header:
            position += 6;
            state = State::ScreenDescriptor;
            break;
        case State::ScreenDescriptor:
            if (end - position < 7) {
                return finish();
            }
            screen = QSize(word(bytes + position), word(bytes + position + 2));
            screenColours = colourMapEntries(bytes[position + 4]);
            position += 7;
            state = screenColours ? State::GlobalColourMap : State::Introducer;
            break;
        case State::GlobalColourMap:
            position += 3 * screenColours;
            state = State::Introducer;
            break;
        case State::Introducer:
            switch (bytes[position++]) {
            case ',':
                state = State::ImageDescriptor;
                break;
            case '!':
                state = State::ExtensionLabel;
                break;
            default:
                // The trailer, or what the decoder takes for an error.
                return finish();
            }
            break;
        case State::ImageDescriptor: {
            if (end - position < 9) {
                return finish();
            }
            const int left = word(bytes + position);
            const int top = word(bytes + position + 2);
            frame.size = QSize(word(bytes + position + 4), word(bytes + position + 6));
            frame.canvasSize = QSize(canvasSide(screen.width(), left, frame.size.width()), canvasSide(screen.height(), top, frame.size.height()));
            frame.valid = true;
            const int localColours = colourMapEntries(bytes[position + 8]);
            position += 9 + 3 * localColours;
            state = State::CodeSize;
            break;
        }
        case State::CodeSize: {
            const int codeSize = bytes[position++];
            if (codeSize > maximumCodeBits) {
                return finish();
            }
            work = std::make_unique<LzwWork>(codeSize);
            state = State::DataBlockSize;
            break;
        }
        case State::DataBlockSize: {
            const int size = bytes[position++];
            if (size == 0) {
                return finish();
            }
            const qsizetype blockEnd = qMin(end, position + size);
            while (position < blockEnd) {
                work->add(bytes[position++]);
            }
            break;
        }
        case State::ExtensionLabel: {
            const uchar label = bytes[position++];
            state = label == 0xf9 || label == 0xff ? State::FirstExtensionBlock : State::SkipBlockSize;
            break;
        }
        case State::FirstExtensionBlock:
            // Its length byte and as many more, even when the length is 0.
            position += 1 + bytes[position];
            state = State::SkipBlockSize;
            break;
        case State::SkipBlockSize: {
            const int size = bytes[position++];
            if (size == 0) {
                state = State::Introducer;
            } else {
                position += size;
            }
            break;
        }
        }
    }
    return finish();
}
}

GifFrame::GifFrame(const QByteArray &gif)
{
    const FrameReading frame = readFirstFrame(gif);
    m_canvasSize = frame.canvasSize;
    m_size = frame.size;
    m_decodedPixels = frame.decodedPixels;
    m_valid = frame.valid;
}

bool GifFrame::isValid() const
{
    return m_valid;
}

QSize GifFrame::canvasSize() const
{
    return m_canvasSize;
}

QSize GifFrame::size() const
{
    return m_size;
}

qint64 GifFrame::decodedPixels() const
{
    return m_decodedPixels;
}
