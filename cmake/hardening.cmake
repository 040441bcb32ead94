# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Debian's hardening flags (those of dpkg-buildflags with hardening=+all on Debian 12) for every
# program, library and test of the build: fortified libc calls, the stack protector, format-string
# checks, relocations read-only and bound at start-up, and position-independent executables.
# The sanitizer build (and so the fuzz build) goes without them: it is for finding faults, not for
# shipping, and AddressSanitizer checks those accesses itself and does not see through the
# fortified __*_chk forms.
if(NOT FUMIKAZO_SANITIZE)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    # _FORTIFY_SOURCE needs the optimizer; an unoptimized Debug build would only warn.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
