# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Read by ctest before it starts the tests of a sanitizer build (-DFUMIKAZO_SANITIZE=ON). The
# settings reach every test and every program a test starts: the first report of
# AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer ends that program with abort(),
# so the test (or the test that watches the program's exit) fails. Leaks inside system libraries
# are listed in lsan.supp. Options already in the environment come after these and so can add to
# them.
set(ENV{ASAN_OPTIONS} "halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:$ENV{ASAN_OPTIONS}")
set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0:$ENV{LSAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:abort_on_error=1:print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
