// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The settings load and save over the key table.

#include "store/settings.h"

#include <QDir>
#include <QFileInfo>

namespace fumikazo {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// True when a key's present text reads as exactly `value` ("0x2A" holds 42, "$000000FF" holds
// red); a text that only falls back on the default never does.
bool alreadyHolds(const std::optional<QString>& text, const SettingValue& value) {
    if (!text)
        return false;
    switch (value.kind) {
    case ValueKind::Text:
    case ValueKind::Word:
        return *text == value.text;
    case ValueKind::Integer:
        return parseProfileInteger(*text) == std::optional<qint32>(value.integer);
    case ValueKind::Boolean: {
        const std::optional<qint32> number = parseProfileInteger(*text);
        return number && (*number != 0) == value.flag;
    }
    case ValueKind::Colour: {
        const ColourRead colour = colourFromText(*text);
        return colour.ok() && colour.colour == value.colour;
    }
    }
    return false;
}

} // namespace

QString settingsFilePath(const QString& directory) {
    return QDir(directory).absoluteFilePath(kSettingsFileName);
}

SettingValue SettingValue::ofText(const QString& value) {
    SettingValue v;
    v.kind = ValueKind::Text;
    v.text = value;
    return v;
}

SettingValue SettingValue::ofWord(const QString& value) {
    SettingValue v;
    v.kind = ValueKind::Word;
    v.text = value;
    return v;
}

SettingValue SettingValue::ofInteger(qint32 value) {
    SettingValue v;
    v.kind = ValueKind::Integer;
    v.integer = value;
    return v;
}

SettingValue SettingValue::ofBoolean(bool value) {
    SettingValue v;
    v.kind = ValueKind::Boolean;
    v.flag = value;
    return v;
}

SettingValue SettingValue::ofColour(quint32 value) {
    SettingValue v;
    v.kind = ValueKind::Colour;
    v.colour = value;
    return v;
}

SettingValue settingDefault(SettingKey key) {
    const SettingKeyInfo& info = settingKeyInfo(key);
    switch (info.kind) {
    case ValueKind::Text:
        return SettingValue::ofText(info.defaultText.toString());
    case ValueKind::Word:
        return SettingValue::ofWord(info.defaultText.toString());
    case ValueKind::Integer:
        return SettingValue::ofInteger(qint32(info.defaultNumber));
    case ValueKind::Boolean:
        return SettingValue::ofBoolean(info.defaultNumber != 0);
    case ValueKind::Colour:
        return SettingValue::ofColour(quint32(info.defaultNumber));
    }
    return {};
}

QString settingValueText(const SettingValue& value) {
    switch (value.kind) {
    case ValueKind::Text:
        return quoted(value.text);
    case ValueKind::Word:
        return value.text;
    case ValueKind::Integer:
        return integerToText(value.integer);
    case ValueKind::Boolean:
        return booleanToText(value.flag);
    case ValueKind::Colour:
        return quoted(colourToText(value.colour));
    }
    return {};
}

SettingsLoad::SettingsLoad(const QString& iniPath)
    : path_(iniPath), file_(loadProfileFile(iniPath).file) {}

QString SettingsLoad::fileName1() const {
    return read(SettingKey::FileName1).value.text;
}

LoadedValue SettingsLoad::read(SettingKey key) const {
    const SettingKeyInfo& info = settingKeyInfo(key);
    LoadedValue loaded;
    loaded.key = key;
    loaded.value = settingDefault(key);
    // The watched file's path is taken whole, however long: it is the one text that the program
    // itself may write longer than a read would otherwise return.
    const qsizetype limit = key == SettingKey::FileName1 ? qsizetype(-1) : kProfileValueMax;
    const std::optional<QString> text = file_.read(info.section, info.key, limit);
    switch (info.kind) {
    case ValueKind::Text:
    case ValueKind::Word:
        if (text)
            loaded.value.text = *text;
        break;
    case ValueKind::Integer:
        if (text) {
            if (const std::optional<qint32> number = parseProfileInteger(*text))
                loaded.value.integer = *number;
        }
        break;
    case ValueKind::Boolean:
        if (text)
            loaded.value.flag = parseProfileBoolean(*text, loaded.value.flag);
        break;
    case ValueKind::Colour:
        if (text) {
            const ColourRead colour = colourFromText(*text);
            if (colour.ok())
                loaded.value.colour = colour.colour;
            else
                loaded.failure = Failure::invalid(kBadValueText.arg(
                    colour.error, QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath()),
                    info.section.toString(), info.key.toString()));
        }
        break;
    }
    return loaded;
}

QList<ContestProfile> SettingsLoad::contestProfiles() const {
    return readContestProfiles(file_);
}

QList<LoadedValue> SettingsLoad::readAllAfterFileName() const {
    QList<LoadedValue> values;
    for (SettingKey key : settingsLoadOrderAfterFileName()) {
        values.append(read(key));
        if (!values.last().ok())
            break;
    }
    return values;
}

SettingsValues::SettingsValues() {
    for (int i = 0; i < kSettingKeyCount; ++i)
        values_[std::size_t(i)] = settingDefault(SettingKey(i));
}

void SettingsValues::set(SettingKey key, const SettingValue& value) {
    Q_ASSERT(value.kind == settingKeyInfo(key).kind);
    values_[std::size_t(key)] = value;
    set_.set(std::size_t(key));
}

void SettingsValues::setText(SettingKey key, const QString& value) {
    set(key, SettingValue::ofText(value));
}

void SettingsValues::setInteger(SettingKey key, qint32 value) {
    set(key, SettingValue::ofInteger(value));
}

void SettingsValues::setBoolean(SettingKey key, bool value) {
    set(key, SettingValue::ofBoolean(value));
}

void SettingsValues::setColour(SettingKey key, quint32 value) {
    set(key, SettingValue::ofColour(value));
}

const SettingValue& SettingsValues::value(SettingKey key) const {
    return values_[std::size_t(key)];
}

QList<SettingKey> SettingsValues::unsetKeys() const {
    QList<SettingKey> keys;
    for (int i = 0; i < kSettingKeyCount; ++i) {
        if (!set_.test(std::size_t(i)))
            keys.append(SettingKey(i));
    }
    return keys;
}

namespace {

// True when the group of the added key `key` (its section, see addedSettingKeyGroup()) is to be
// written: one of its keys holds a value other than its default, or the file holds one of its
// keys already.
bool addedSectionMatters(const ProfileFile& file, const SettingsValues& values, SettingKey key) {
    const QStringView section = settingKeyInfo(key).section;
    const int group = addedSettingKeyGroup(key);
    for (int i = kBaseSettingKeyCount; i < kSettingKeyCount; ++i) {
        const SettingKeyInfo& other = settingKeyInfo(SettingKey(i));
        if (other.section != section || addedSettingKeyGroup(other.id) != group)
            continue;
        if (values.value(other.id) != settingDefault(other.id) ||
            file.read(other.section, other.key))
            return true;
    }
    return false;
}

// A value as the file will hold it: half a surrogate pair, which UTF-8 cannot hold, becomes
// U+FFFD, so that comparing it with what the file already holds gives the same answer at every
// save.
SettingValue asStored(const SettingValue& value) {
    SettingValue stored = value;
    if (stored.kind != ValueKind::Text)
        return stored;
    QString& text = stored.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return stored;
}

// The values written into the file in memory, in save order.
void writeSettings(ProfileFile& file, const SettingsValues& values) {
    for (SettingKey key : settingsSaveOrder()) {
        const SettingKeyInfo& info = settingKeyInfo(key);
        if (isAddedSettingKey(key) && !addedSectionMatters(file, values, key))
            continue;
        const SettingValue value = asStored(values.value(key));
        if (info.absentWhenDefault && value == settingDefault(key)) {
            file.remove(info.section, info.key);
            continue;
        }
        // A line that already gives this value is left exactly as the user wrote it.
        if (alreadyHolds(file.read(info.section, info.key, -1), value))
            continue;
        [[maybe_unused]] const bool written =
            file.write(info.section.toString(), info.key.toString(), settingValueText(value));
        Q_ASSERT(written); // line breaks are refused before the save begins
    }
}

// The first key whose text holds a line break, which would split its line in the file.
std::optional<SettingKey> keyWithLineBreak(const SettingsValues& values) {
    for (SettingKey key : settingsSaveOrder()) {
        const SettingValue& value = values.value(key);
        if (value.kind == ValueKind::Text && ProfileFile::holdsLineBreak(value.text))
            return key;
    }
    return std::nullopt;
}

} // namespace

Failure saveSettings(const QString& iniPath, const SettingsValues& values,
                     const std::function<void(ProfileFile&)>& alsoWrite) {
    if (const std::optional<SettingKey> key = keyWithLineBreak(values)) {
        const SettingKeyInfo& info = settingKeyInfo(*key);
        return Failure::unwritable(kLineBreakInValueText.arg(
            QFileInfo(iniPath).absoluteFilePath(), info.section.toString(), info.key.toString()));
    }
    const QList<ContestProfile> profiles =
        values.contestProfiles().value_or(QList<ContestProfile>{});
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        if (ProfileFile::holdsLineBreak(profiles[i].name))
            return Failure::unwritable(kLineBreakInValueText.arg(
                QFileInfo(iniPath).absoluteFilePath(), contestSection(i), QStringLiteral("name")));
    }
    ProfileLoad current = loadProfileFile(iniPath);
    if (current.exists && !current.readable) {
        // Rewriting it would drop every line of it that the program does not own.
        return Failure::unwritable(kCannotWriteText.arg(QFileInfo(iniPath).absoluteFilePath()));
    }
    writeSettings(current.file, values);
    if (values.contestProfiles()) {
        [[maybe_unused]] const bool written = writeContestProfiles(current.file, profiles);
        Q_ASSERT(written); // line breaks are refused above
    }
    if (alsoWrite)
        alsoWrite(current.file);
    return saveProfileFile(iniPath, current.file);
}

} // namespace fumikazo
