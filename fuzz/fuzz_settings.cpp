// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// Fuzz target: the settings file. Arbitrary bytes as fmkz.ini are loaded key by key (only a colour
// text may fail, with its message); then every key is saved (each either as loaded or a new
// value of its kind) and loaded again: every key reads back the value saved, and a second save of
// the same values leaves the file byte for byte as it was. A text holding a line break is refused
// by the save, which then leaves the file as it was.

#include "plainforms.h"
#include "store/settings.h"
#include "text/notation.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <vector>

using namespace fumikazo;

namespace {

const QString& iniPath() {
    // The save syncs the file to disk: in memory (/dev/shm) that costs nothing.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fumikazo-fuzz-XXXXXX")
                                 : QString());
    static const QString path = dir.filePath(QStringLiteral("fmkz.ini"));
    return path;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A text of arbitrary UTF-16 code units (lone surrogate halves and line breaks included).
QString newText(FuzzedDataProvider& data) {
    QString text;
    const int size = data.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < size; ++i) {
        const char16_t unit = data.ConsumeBool() ? data.ConsumeIntegralInRange<char16_t>(0x20, 0x7E)
                                                 : data.ConsumeIntegral<char16_t>();
        text.append(QChar(unit));
    }
    return text;
}

bool holdsLineBreak(const SettingValue& value) {
    return value.kind == ValueKind::Text &&
           (value.text.contains(u'\n') || value.text.contains(u'\r'));
}

// What a text reads back as: half a surrogate pair is written as U+FFFD.
QString asStored(const QString& text) {
    return plain::readBack(encodeUtf8(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The choices come from the end of the input, the file is the rest.
    FuzzedDataProvider data(bytes, size);
    const size_t fileSize = data.ConsumeIntegralInRange<size_t>(0, size);
    const std::vector<uint8_t> fileData = data.ConsumeBytes<uint8_t>(fileSize);
    const QString& path = iniPath();
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(fileData.data()), qsizetype(fileData.size()));
    }

    const SettingsLoad load(path);
    SettingsValues values;
    std::vector<SettingValue> expected(kSettingKeyCount);
    for (SettingKey key : settingsSaveOrder()) {
        const SettingKeyInfo& info = settingKeyInfo(key);
        const LoadedValue loaded = load.read(key);
        if (!loaded.ok()) {
            FUZZ_CHECK(info.kind == ValueKind::Colour);
            const QString raw = *load.file().read(info.section, info.key);
            FUZZ_CHECK(loaded.failure.message ==
                       QStringLiteral("'%1' は整数ではありません（%2 の [%3] %4）")
                           .arg(raw, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                info.section.toString(), info.key.toString()));
        }
        SettingValue value = loaded.value;
        if (!loaded.ok() || data.ConsumeBool()) {
            switch (info.kind) {
            case ValueKind::Text:
                value = SettingValue::ofText(newText(data));
                break;
            case ValueKind::Integer:
                value = SettingValue::ofInteger(data.ConsumeIntegral<qint32>());
                break;
            case ValueKind::Boolean:
                value = SettingValue::ofBoolean(data.ConsumeBool());
                break;
            case ValueKind::Colour:
                value = SettingValue::ofColour(data.ConsumeIntegral<quint32>());
                break;
            case ValueKind::Word:
                value = SettingValue::ofWord(
                    notationName(kNotations[std::size_t(data.ConsumeIntegralInRange<int>(0, 4))]));
                break;
            }
        }
        values.set(key, value);
        expected[size_t(key)] = value;
    }

    // One line of the file holds one value: a line break is refused and the file stays.
    bool lineBreak = false;
    for (const SettingValue& value : expected)
        lineBreak = lineBreak || holdsLineBreak(value);
    if (lineBreak) {
        const QByteArray before = fileBytes(path);
        FUZZ_CHECK(saveSettings(path, values).failed());
        FUZZ_CHECK(fileBytes(path) == before);
    }
    for (SettingKey key : settingsSaveOrder()) {
        SettingValue& value = expected[size_t(key)];
        if (value.kind != ValueKind::Text)
            continue;
        value.text.remove(u'\n').remove(u'\r');
        values.set(key, value);
        value.text = asStored(value.text);
    }

    FUZZ_CHECK(!saveSettings(path, values).failed());
    const QByteArray saved = fileBytes(path);
    const SettingsLoad again(path);
    for (SettingKey key : settingsSaveOrder()) {
        const LoadedValue read = again.read(key);
        FUZZ_CHECK(read.ok());
        FUZZ_CHECK(read.value == expected[size_t(key)]);
    }
    FUZZ_CHECK(!saveSettings(path, values).failed());
    if (fileBytes(path) != saved) {
        std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n",
                     saved.toPercentEncoding(" =[]\"\n").constData(),
                     fileBytes(path).toPercentEncoding(" =[]\"\n").constData());
    }
    FUZZ_CHECK(fileBytes(path) == saved);
    return 0;
}
