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
include(CPack)
