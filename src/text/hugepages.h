// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

#pragma once
// Large buffers (a long manuscript's bytes and its decoded text) are asked to be backed by
// transparent huge pages, where the kernel offers them only on request (Debian's default): one
// page-table entry for 2 MiB instead of 512, so filling the buffer takes far fewer page faults,
// walking it fewer TLB misses, and a process holding it stays as cheap to wake as a small one.
// Only the whole 2 MiB blocks inside the buffer are named, so nothing beside it is touched. A
// hint: where the kernel declines, nothing changes.

#include <QtGlobal>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace fumikazo {

inline void adviseHugePages(const void* data, qsizetype bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    if (bytes < qsizetype(2 * kHugePage))
        return;
    const quintptr start = reinterpret_cast<quintptr>(data);
    const quintptr first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (start + quintptr(bytes)) & ~(kHugePage - 1);
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace fumikazo
