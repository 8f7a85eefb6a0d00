/*
 * Turns raw bytes into displayable text in one pass from the front. Each round measures the UTF-8
 * sequence there, appends the decoded character, a control picture or a one-byte fallback, and
 * drops what it used. Each round removes at least one byte, so the loop ends on any input.
 */
#include "main_window/qt/ReadableText.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    // Reads the first byte unchecked, so `bytes` must not be empty; the caller's loop sees to
    // that.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 followed by less than 90 would be overlong; F4 followed by more than 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

} // namespace

QString ReadableText(std::string_view bytes, bool keepLineBreaks) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        const auto byte = static_cast<unsigned char>(bytes[0]);
        if (length == 0) {
            // C1 controls have no letter to show.
            text += byte < 0xA0 ? QChar(QChar::ReplacementCharacter) : QChar(byte);
            // Only this byte goes, so the next is judged afresh: E9 74 gives é, then t.
            bytes.remove_prefix(1);
            continue;
        }
        if (byte == '\n' && keepLineBreaks) {
            text += QLatin1Char('\n');
        } else if (byte < 0x20) {
            // A tab, 09, becomes U+2409.
            text += QChar(static_cast<char16_t>(0x2400 + byte));
        } else if (byte == 0x7F) {
            text += QChar(static_cast<char16_t>(0x2421));
        } else {
            text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
        }
        bytes.remove_prefix(length);
    }
    return text;
}
