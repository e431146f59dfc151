// SPDX-License-Identifier: MIT
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/// A property every input must keep: a broken one stops the fuzzer with the input saved.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

/// The text with every character outside printable ASCII as \u{XXXX}, for messages.
inline std::string escaped(const QString &text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('\\'))
            out += char(c.unicode());
        else
            out += QStringLiteral("\\u{%1}")
                       .arg(int(c.unicode()), 4, 16, QLatin1Char('0'))
                       .toStdString();
    }
    return out;
}

/// Two texts that must be equal; the message shows both.
#define FUZZ_CHECK_EQUAL(actual, expected)                                                         \
    do {                                                                                           \
        const QString a_ = (actual);                                                               \
        const QString e_ = (expected);                                                             \
        if (a_ != e_) {                                                                            \
            std::fprintf(stderr,                                                                   \
                         "%s:%d: %s is \"%s\", expected \"%s\"\n",                                 \
                         __FILE__,                                                                 \
                         __LINE__,                                                                 \
                         #actual,                                                                  \
                         escaped(a_).c_str(),                                                      \
                         escaped(e_).c_str());                                                     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

/// Up to `maxChars` UTF-16 code units of any value, lone surrogates and NULs included: what an
/// editor page or an edit field could hold at worst.
inline QString consumeUtf16(FuzzedDataProvider &in, size_t maxChars)
{
    const std::string raw = in.ConsumeRandomLengthString(maxChars * 2);
    QString text(qsizetype(raw.size() / 2), Qt::Uninitialized);
    if (!text.isEmpty())
        std::memcpy(text.data(), raw.data(), size_t(text.size()) * sizeof(QChar));
    return text;
}

/// Up to `maxBytes` bytes read as UTF-8 (invalid sequences become U+FFFD): text as a user types
/// it, always well-formed Unicode.
inline QString consumeUtf8(FuzzedDataProvider &in, size_t maxBytes)
{
    const std::string raw = in.ConsumeRandomLengthString(maxBytes);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}
