// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// The source that the precompiled headers of the build are made with; it holds nothing itself.
