// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// The notations a manuscript may be written in, as a value: what a count was made under. Their
// names and rules are in notation.h.

#include <array>

namespace fumikazo {

enum class Notation {
    Aozora, // 青空文庫: the ruby rule of manuscript.h
    AozoraAnnotated, // 青空文庫（注記を数えない）: and every ［＃…］ annotation counts nothing
    Kakuyomu, // カクヨム
    Narou,    // 小説家になろう
    Pixiv,    // pixiv
};

inline constexpr std::array<Notation, 5> kNotations{Notation::Aozora, Notation::AozoraAnnotated,
                                                    Notation::Kakuyomu, Notation::Narou,
                                                    Notation::Pixiv};

} // namespace fumikazo
