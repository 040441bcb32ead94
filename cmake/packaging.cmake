# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# The Debian package: `cpack -G DEB` in the build folder packs what `cmake --install` installs,
# under /usr, from the binaries already built. Its run-time dependencies are worked out from the
# binaries by dpkg-shlibdeps; only the Qt platform plugins, which Qt loads at run time and no
# binary links, are named here. The maintainer and the home page come from cmake/release.cmake,
# the documents (copyright, changelog.gz) from data/. The description's lines fit the 80 columns
# of a package manager's display.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fumikazo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "fumikazo developers")
set(CPACK_PACKAGE_CONTACT "${FUMIKAZO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FUMIKAZO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FUMIKAZO_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Japanese manuscript length in manuscript-paper pages while you write")
set(CPACK_PACKAGE_DESCRIPTION
    "ふみかぞえ。 is a small always-on-top window for writers of Japanese
fiction. It watches one plain-text manuscript, re-reads it ten times a
second and shows its length as manuscript-paper pages under the kinsoku,
half-width and paragraph rules, with the progress since the last run, a
stopwatch and a writing log. fumikazo-count counts manuscripts by the
same rules from a terminal or a script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A stripped install (the package's, or `cmake --install --strip`) also drops the compiler's
# version notes (.comment), as Debian's own packages do. The programs are installed by then: the
# install rules run in the order they were declared, and src/ comes before this file.
foreach(program fumikazo fumikazo-count)
    if(TARGET ${program})
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A Japanese font: without one the manuscript paper (the preview and the PDF) cannot be drawn.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-noto-cjk | fonts-ipafont-mincho | fonts-ipaexfont-mincho")
# Qt's own translations for its dialogs (qtbase_ja.qm) and the desktop's opener for the editor.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")

# Reproducible: cpack gives every file of the .deb the time SOURCE_DATE_EPOCH names, so packing the
# same build twice gives the same bytes. Without one in the environment, the date of the release
# (the newest entry of CHANGELOG.md, midnight UTC) is used; a packager's own value wins.
if(NOT FUMIKAZO_RELEASE_DATE MATCHES "^([0-9]+)-([0-9]+)-([0-9]+)$")
    message(FATAL_ERROR "no release date to pack with: '${FUMIKAZO_RELEASE_DATE}'")
endif()
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
# Days since 1970-01-01 of a date of the Gregorian calendar (Howard Hinnant's days_from_civil).
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted_month "${month} + 9")
else()
    math(EXPR shifted_month "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR FUMIKAZO_RELEASE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-environment.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "    set(ENV{SOURCE_DATE_EPOCH} ${FUMIKAZO_RELEASE_EPOCH})\n"
     "endif()\n")
include(CPack)
