// SPDX-FileCopyrightText: 2026 the fumikazo developers
// SPDX-License-Identifier: MIT

// A program with one deliberate fault per argument, for the check that the sanitizer build stops
// at the first report: "overflow" (signed integer overflow), "heap" (a read past a heap block),
// "leak" (a block never freed). It prints "carried on" if the fault did not stop it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    volatile int big = std::numeric_limits<int>::max();
    if (std::strcmp(argv[1], "overflow") == 0) {
        volatile int sum = big + argc;
        std::printf("%d\n", sum);
    } else if (std::strcmp(argv[1], "heap") == 0) {
        char* block = static_cast<char*>(std::malloc(8));
        std::memset(block, 'a', 8);
        volatile char past = block[big % 7 + 8 + argc - 2];
        std::printf("%c\n", past);
        std::free(block);
    } else if (std::strcmp(argv[1], "leak") == 0) {
        static void* volatile kept = nullptr;
        kept = std::malloc(64);
        kept = nullptr;
    } else {
        return 2;
    }
    std::puts("carried on");
    return 0;
}
