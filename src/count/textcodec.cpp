// Text decoding: see textcodec.h. The code page 932 tables are built on first use from ICU's
// converter, so the fast decoder and ICU agree byte for byte.

#include "textcodec.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace fumikazo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// ICU substitutes U+001A for some undefined single bytes; every undefined sequence becomes
// U+FFFD here.
void toUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    const UChar replacement = kReplacement;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openCp932ToUnicode() {
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &error));
    if (U_FAILURE(error) || !converter)
        qFatal("ICU has no windows-31j converter: %s", u_errorName(error));
    ucnv_setToUCallBack(converter.get(), toUnicodeReplacement, nullptr, nullptr, nullptr, &error);
    return converter;
}

QString icuToUnicode(UConverter* converter, QByteArrayView bytes) {
    ucnv_resetToUnicode(converter);
    // Every byte gives at most one UTF-16 code unit in this code page; leave room anyway.
    QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const qsizetype length =
        ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                      bytes.data(), int32_t(bytes.size()), &error);
    if (U_FAILURE(error))
        qFatal("windows-31j conversion failed: %s", u_errorName(error));
    out.truncate(length);
    return out;
}

// Lookup tables of code page 932. A single byte either decodes alone or starts a pair; for a
// pair, kLeadAlone says the lead byte is an undefined sequence by itself (U+FFFD) and the second
// byte is decoded afresh.
constexpr char16_t kLeadAlone = 0;

struct Cp932Tables {
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::vector<char16_t> pair = std::vector<char16_t>(256 * 256, kReplacement);

    Cp932Tables() {
        Converter converter = openCp932ToUnicode();
        for (int b = 0; b < 256; ++b) {
            const char one[1] = {char(b)};
            const QString alone = icuToUnicode(converter.get(), QByteArrayView(one, 1));
            single[b] = alone.size() == 1 ? alone.at(0).unicode() : kReplacement;
            // A byte that is cut short at the end of the input is a lead byte; probe with a
            // following byte that is a trail byte of every pair.
            const char two[2] = {char(b), char(0x40)};
            const QString both = icuToUnicode(converter.get(), QByteArrayView(two, 2));
            lead[b] = both.size() == 1;
        }
        for (int l = 0; l < 256; ++l) {
            if (!lead[l])
                continue;
            for (int t = 0; t < 256; ++t) {
                const char two[2] = {char(l), char(t)};
                const QString text = icuToUnicode(converter.get(), QByteArrayView(two, 2));
                pair[l * 256 + t] = text.size() == 1 ? text.at(0).unicode() : kLeadAlone;
            }
        }
    }
};

const Cp932Tables& cp932Tables() {
    static const Cp932Tables tables;
    return tables;
}

} // namespace

QString encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8Bom:
        return QStringLiteral("utf-8-bom");
    case Encoding::Utf16LE:
        return QStringLiteral("utf-16le");
    case Encoding::Utf16BE:
        return QStringLiteral("utf-16be");
    case Encoding::Utf8:
        return QStringLiteral("utf-8");
    case Encoding::Cp932:
        return QStringLiteral("cp932");
    }
    return {};
}

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0; // no overlong forms
            else if (c == 0xED)
                high = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += extra + 1;
    }
    return true;
}

namespace {

void decodeUtf16Into(QByteArrayView bytes, bool littleEndian, QString& out) {
    const qsizetype units = bytes.size() / 2;
    out.resize(units);
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    if (littleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(dst, src, size_t(units) * 2);
    } else {
        const int hi = littleEndian ? 1 : 0;
        for (qsizetype i = 0; i < units; ++i)
            dst[i] = char16_t(src[2 * i + hi] << 8 | src[2 * i + 1 - hi]);
    }
}

void decodeCp932Into(QByteArrayView bytes, QString& out) {
    const Cp932Tables& tables = cp932Tables();
    out.resize(bytes.size());
    auto* dst = reinterpret_cast<char16_t*>(out.data());
    auto* const first = dst;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (!tables.lead[b]) {
            *dst++ = tables.single[b];
            ++p;
        } else if (end - p < 2) {
            *dst++ = kReplacement; // a lead byte cut short at the end
            ++p;
        } else {
            const char16_t c = tables.pair[b * 256 + p[1]];
            if (c == kLeadAlone) {
                *dst++ = kReplacement;
                ++p;
            } else {
                *dst++ = c;
                p += 2;
            }
        }
    }
    out.resize(dst - first);
}

// Valid UTF-8 only.
void decodeUtf8Into(QByteArrayView bytes, QString& out) {
    out.resize(bytes.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(out.data(), bytes);
    out.resize(end - out.constData());
}

} // namespace

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    if (!isValidUtf8(bytes))
        return std::nullopt;
    QString out;
    decodeUtf8Into(bytes, out);
    return out;
}

QString decodeUtf16(QByteArrayView bytes, bool littleEndian) {
    QString out;
    decodeUtf16Into(bytes, littleEndian, out);
    return out;
}

QString decodeCp932(QByteArrayView bytes) {
    QString out;
    decodeCp932Into(bytes, out);
    return out;
}

QString decodeCp932WithIcu(QByteArrayView bytes) {
    Converter converter = openCp932ToUnicode();
    return icuToUnicode(converter.get(), bytes);
}

bool decodeTextInto(QByteArrayView bytes, QString& text, Encoding* encoding) {
    const auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char m : mark) {
            if (static_cast<unsigned char>(bytes[i++]) != m)
                return false;
        }
        return true;
    };
    Encoding chosen;
    bool ok = true;
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        chosen = Encoding::Utf8Bom;
        ok = isValidUtf8(bytes.sliced(3));
        if (ok)
            decodeUtf8Into(bytes.sliced(3), text);
    } else if (startsWith({0xFF, 0xFE}) || startsWith({0xFE, 0xFF})) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        chosen = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        // One single byte after the mark is no code unit at all: a failure. A final odd byte
        // after whole code units is ignored.
        ok = bytes.size() != 3;
        if (ok)
            decodeUtf16Into(bytes.sliced(2), little, text);
    } else if (isValidUtf8(bytes)) {
        chosen = Encoding::Utf8;
        decodeUtf8Into(bytes, text);
    } else {
        chosen = Encoding::Cp932;
        decodeCp932Into(bytes, text);
    }
    if (encoding)
        *encoding = chosen;
    return ok;
}

std::optional<QString> decodeText(QByteArrayView bytes, Encoding* encoding) {
    QString text;
    if (!decodeTextInto(bytes, text, encoding))
        return std::nullopt;
    return text;
}

} // namespace fumikazo
