#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Installs this build as a user or a package manager would and checks the result.
#   check-install.sh install BUILD   cmake --install BUILD into a scratch prefix
#   check-install.sh deb BUILD       cpack -G DEB in BUILD (no new build), dpkg -x into a scratch root;
#                                    the package's fields, lintian with no error and no warning, both
#                                    programs hardened (what Debian's hardening-check looks for, read
#                                    with readelf) and without a .comment section;
#                                    a second cpack with the same SOURCE_DATE_EPOCH makes the same bytes
# Then: every file where the desktop looks for it, the desktop entry and the metainfo validated
# (licence, home page, screenshot, the releases of CHANGELOG.md), the copyright file and the
# changelog, the manual pages readable, and the installed programs run: --help, --version, a bad
# option, and fumikazo-count counting like the built one.
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
app_id=io.github.fumikazo.Fumikazo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The home page the window's menu opens.
homepage=$(sed -n 's/.*kHomePage = QStringLiteral("\([^"]*\)").*/\1/p' "$SOURCE_DIR/src/app/menu/menudata.h")
[[ $homepage == https://* ]] || {
    echo "no kHomePage in $SOURCE_DIR/src/app/menu/menudata.h" >&2
    exit 1
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}

case "$mode" in
install)
    root=$scratch/prefix
    prefix=
    cmake --install "$build" --prefix "$root" >"$scratch/install.log" || {
        cat "$scratch/install.log" >&2
        exit 1
    }
    # A distribution's packaging leaves the documents to its own tools: with FUMIKAZO_INSTALL_DOCS
    # off the install holds everything but them. The build's own setting is put back after.
    docs_setting=$(sed -n 's/^FUMIKAZO_INSTALL_DOCS:BOOL=//p' "$build/CMakeCache.txt")
    cmake -DFUMIKAZO_INSTALL_DOCS=OFF "$build" >/dev/null
    docs_off=$scratch/docs-off
    install_off_status=0
    cmake --install "$build" --prefix "$docs_off" >"$scratch/install-off.log" 2>&1 || install_off_status=$?
    cmake -DFUMIKAZO_INSTALL_DOCS="${docs_setting:-ON}" "$build" >/dev/null
    if [[ $install_off_status -ne 0 ]]; then
        fail "cmake --install with FUMIKAZO_INSTALL_DOCS=OFF: $(<"$scratch/install-off.log")"
    else
        left=$(cd "$docs_off" && find . -path ./share/doc -prune -o -type f -print | sort)
        all=$(cd "$root" && find . -path ./share/doc -prune -o -type f -print | sort)
        [[ ! -e $docs_off/share/doc && $left == "$all" ]] && pass "FUMIKAZO_INSTALL_DOCS=OFF leaves out share/doc only" ||
            fail "FUMIKAZO_INSTALL_DOCS=OFF: $(cd "$docs_off" && find . -type f | sort | tr '\n' ' ')"
    fi
    zsh_completion=share/zsh/site-functions/_fumikazo
    ;;
deb)
    # cpack packs what the install step puts under /usr, from the binaries already built.
    (cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 || {
        cat "$scratch/cpack.log" >&2
        exit 1
    }
    debs=("$scratch"/out/*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || {
        echo "cpack made no single .deb:" >&2
        ls -l "$scratch/out" >&2
        exit 1
    }
    deb=${debs[0]}
    echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
    # Reproducible: every file carries the time of SOURCE_DATE_EPOCH (by default the release date
    # of CHANGELOG.md, midnight UTC), and packed again a second later the .deb has the same bytes.
    release_date=$(sed -n 's/^## [0-9.]* (\([0-9-]*\))$/\1/p' "$SOURCE_DIR/CHANGELOG.md" | head -1)
    epoch=${SOURCE_DATE_EPOCH:-$(date -u -d "$release_date" +%s)}
    times=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | awk '{print $4 " " $5}' | sort -u)
    [[ $times == "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" ]] &&
        pass "every file of the .deb dated $times (SOURCE_DATE_EPOCH=$epoch)" ||
        fail "file times in the .deb: $times, not those of SOURCE_DATE_EPOCH=$epoch"
    sleep 1
    (cd "$build" && cpack -G DEB -B "$scratch/again") >"$scratch/cpack-again.log" 2>&1 || {
        cat "$scratch/cpack-again.log" >&2
        exit 1
    }
    if cmp -s "$deb" "$scratch/again/$(basename "$deb")"; then
        pass "a second cpack makes the same .deb"
    else
        fail "two cpack runs made different .debs"
    fi
    rm -rf "$scratch/again"
    [[ $(basename "$deb") == "fumikazo_${FUMIKAZO_VERSION}_$(dpkg --print-architecture).deb" ]] ||
        fail "package file name $(basename "$deb")"
    [[ $(dpkg-deb -f "$deb" Package) == fumikazo ]] || fail "package name"
    [[ $(dpkg-deb -f "$deb" Version) == "$FUMIKAZO_VERSION" ]] || fail "package version"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # Worked out from the binaries by dpkg-shlibdeps (with versions), plus the platform plugins.
    names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libicu72 libcairo2 libpango-1.0-0 libpangocairo-1.0-0 qt6-qpa-plugins libqt6sql6-sqlite; do
        grep -Fqx "$library" <<<"$names" || fail "Depends lacks $library"
    done
    grep -Eq 'libqt6core6 \(>= ' <<<"$depends" || fail "Depends carries no worked-out versions"
    grep -Fq 'fonts-noto-cjk | fonts-ipafont-mincho | fonts-ipaexfont-mincho' <<<"$depends" ||
        fail "Depends lacks a Japanese font"
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for package in qt6-translations-l10n xdg-utils; do
        grep -q "$package" <<<"$recommends" || fail "Recommends lacks $package"
    done
    # Nothing outside /usr.
    outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr(/.*)?)?$' || true)
    [[ -z $outside ]] || fail "files outside /usr: $outside"
    maintainer=$(dpkg-deb -f "$deb" Maintainer)
    [[ $maintainer == ?*" <"?*@?*.?*">" ]] || fail "Maintainer without an address: $maintainer"
    [[ $(dpkg-deb -f "$deb" Homepage) == "$homepage" ]] ||
        fail "Homepage '$(dpkg-deb -f "$deb" Homepage)', the menu opens '$homepage'"
    # The synopsis and every line of the description fit a package manager's 80 columns.
    description=$(dpkg-deb -f "$deb" Description)
    synopsis=$(head -1 <<<"$description")
    [[ -n $synopsis && $(wc -L <<<"$synopsis") -le 72 ]] || fail "synopsis '$synopsis' is empty or too long"
    [[ $(wc -l <<<"$description") -ge 3 && $(wc -L <<<"$description") -le 80 ]] ||
        fail "description lines wider than 80 columns or missing: $description"
    # What a packager would upload: no error and no warning. The info tags that remain are shown.
    if lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1; then
        pass "lintian --fail-on error,warning"
    else
        fail "lintian --fail-on error,warning"
    fi
    sed 's/^/  lintian: /' "$scratch/lintian.log"
    root=$scratch/root
    dpkg -x "$deb" "$root"
    prefix=/usr
    zsh_completion=share/zsh/vendor-completions/_fumikazo
    # Debian's hardening, as hardening-check reads it from the ELF headers: a position-independent
    # executable, the stack protector, read-only relocations bound at start-up. Debian 12's start
    # files carry no control-flow marks, and the fortify check cannot tell a program that calls no
    # function with a fortified form from an unfortified one: those two are not asked.
    for program in fumikazo fumikazo-count; do
        elf=$root/usr/bin/$program
        header=$(readelf -h "$elf")
        dynamic=$(readelf -d --wide "$elf")
        segments=$(readelf -l --wide "$elf")
        symbols=$(readelf --dyn-syms --wide "$elf")
        hardening=()
        grep -Eq 'Type: +DYN' <<<"$header" && grep -Eq 'FLAGS_1.*PIE' <<<"$dynamic" ||
            hardening+=("not a position-independent executable")
        grep -q 'GNU_RELRO' <<<"$segments" || hardening+=("no read-only relocations")
        grep -Eq 'BIND_NOW|FLAGS.* NOW' <<<"$dynamic" || hardening+=("relocations not bound at start-up")
        grep -q '__stack_chk_fail' <<<"$symbols" || hardening+=("no stack protector")
        if [[ ${#hardening[@]} -eq 0 ]]; then
            pass "$program hardened: PIE, stack protector, read-only relocations bound at start-up"
        else
            fail "$program: ${hardening[*]}"
        fi
        # The section list is read whole first: under pipefail, grep -q leaving early would end
        # readelf with SIGPIPE and so turn a found section into a pass.
        sections=$(readelf -S --wide "$root/usr/bin/$program")
        ! grep -Fq ' .comment ' <<<"$sections" || fail "$program keeps its .comment section"
        ! grep -Fq ' .symtab ' <<<"$sections" || fail "$program is not stripped"
    done
    ;;
*)
    echo "usage: check-install.sh install|deb BUILD" >&2
    exit 2
    ;;
esac

files=$root$prefix
# Files where the desktop expects them.
for file in bin/fumikazo bin/fumikazo-count \
    share/applications/$app_id.desktop \
    share/icons/hicolor/scalable/apps/$app_id.svg \
    share/metainfo/$app_id.metainfo.xml \
    share/man/man1/fumikazo.1.gz share/man/man1/fumikazo-count.1.gz \
    share/man/ja/man1/fumikazo.1.gz share/man/ja/man1/fumikazo-count.1.gz \
    share/bash-completion/completions/fumikazo share/bash-completion/completions/fumikazo-count \
    "$zsh_completion" \
    share/doc/fumikazo/copyright share/doc/fumikazo/changelog.gz; do
    [[ -f $files/$file ]] && pass "$file" || fail "missing $prefix/$file"
done
for program in fumikazo fumikazo-count; do
    [[ -x $files/bin/$program ]] || fail "$program is not executable"
done

desktop=$files/share/applications/$app_id.desktop
if desktop-file-validate "$desktop"; then pass "desktop-file-validate"; else fail "desktop-file-validate"; fi
grep -qx 'Exec=fumikazo %f' "$desktop" || fail "desktop entry Exec"
# The entry claims no file type: installing never makes the tool the default for text files.
! grep -q '^MimeType=' "$desktop" || fail "desktop entry claims file types: $(grep '^MimeType=' "$desktop")"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry Icon"
grep -qx 'Name=ふみかぞえ。' "$desktop" || fail "desktop entry Name"
# One main window that the desktop may raise rather than start again (SingleMainWindow of the
# entry's format 1.5 is an error to Debian 12's desktop-file-validate; GNOME reads both keys), a
# start it may show, and a text tool of the office menu.
for key in 'X-GNOME-SingleWindow=true' 'StartupNotify=true' 'Categories=Office;TextTools;'; do
    grep -Fqx "$key" "$desktop" || fail "desktop entry lacks $key"
done

# The icon as PNGs beside the SVG, each of its folder's size.
for size in 16 22 24 32 48 64 128 256; do
    png=$files/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    if [[ -f $png ]] && file -b "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA"; then
        pass "icon ${size}x${size}"
    else
        fail "icon ${size}x${size}: $(file -b "$png" 2>&1)"
    fi
done

# Shell completion: the options and their values, offered by both shells.
bash_completion=$files/share/bash-completion/completions/fumikazo-count
completions=$(bash -c 'source "$1"; COMP_WORDS=(fumikazo-count --paper ""); COMP_CWORD=2
    _fumikazo_count; echo "${COMPREPLY[*]}"; COMP_WORDS=(fumikazo --his); COMP_CWORD=1
    _fumikazo; echo "${COMPREPLY[*]}"' completion "$bash_completion" 2>&1)
[[ $completions == $'A4 B5\n--history' ]] && pass "bash completion" || fail "bash completion: $completions"
if command -v zsh >/dev/null; then
    zsh -n "$files/$zsh_completion" && pass "zsh completion parses" || fail "zsh completion does not parse"
fi

# A desktop without a defaults list, with this entry and an editor installed side by side: the
# editor stays the handler of text files (the cache would sort io.github.* before org.*).
xdg=$scratch/xdg
mkdir -p "$xdg/data/applications" "$xdg/config"
cp "$desktop" "$xdg/data/applications/"
printf '[Desktop Entry]\nType=Application\nName=Editor\nExec=true %%f\nMimeType=text/plain;\n' \
    >"$xdg/data/applications/org.example.Editor.desktop"
update-desktop-database "$xdg/data/applications"
handler=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$xdg/data" XDG_DATA_DIRS="$xdg/none" XDG_CONFIG_HOME="$xdg/config" \
    XDG_CONFIG_DIRS="$xdg/none" xdg-mime query default text/plain) || fail "xdg-mime query default"
[[ $handler == org.example.Editor.desktop ]] && pass "text/plain stays with the editor" ||
    fail "text/plain opens with '$handler'"

metainfo=$files/share/metainfo/$app_id.metainfo.xml
if appstreamcli validate --no-net "$metainfo"; then pass "appstreamcli validate"; else fail "appstreamcli validate"; fi
grep -q "<release version=\"$FUMIKAZO_VERSION\"" "$metainfo" || fail "metainfo release version"
grep -Fq '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo project_license"
grep -Fq "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "metainfo home page is not $homepage"
for url in bugtracker vcs-browser; do
    grep -Eq "<url type=\"$url\">https://[^<]+</url>" "$metainfo" || fail "metainfo has no $url URL"
done
# The screenshot is the README's picture of the window.
picture=$(sed -n 's/^!\[[^]]*\](\([^)]*\.png\))$/\1/p' "$SOURCE_DIR/README.md" | head -1)
[[ -n $picture && -f $SOURCE_DIR/$picture ]] || fail "the README shows no picture of the tree"
grep -Eq "<image>https://[^<]+/$picture</image>" "$metainfo" || fail "metainfo screenshot is not $picture"
# Every entry of CHANGELOG.md is a release, newest first, with its date and what it brought; the
# package's changelog holds the same versions.
changelog_entries=$(sed -n 's/^## \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' "$SOURCE_DIR/CHANGELOG.md")
metainfo_entries=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)">.*/\1 \2/p' "$metainfo")
[[ -n $changelog_entries && $metainfo_entries == "$changelog_entries" ]] ||
    fail "metainfo releases '$metainfo_entries', CHANGELOG.md '$changelog_entries'"
[[ $(grep -c '<li>' "$metainfo") -gt $(sed -n '/<releases>/q;p' "$metainfo" | grep -c '<li>') ]] ||
    fail "the metainfo releases say nothing"
[[ $(head -1 <<<"$changelog_entries") == "$FUMIKAZO_VERSION "* ]] || fail "CHANGELOG.md's newest entry is not $FUMIKAZO_VERSION"

# The copyright file in Debian's machine-readable format with the licence texts, and the changelog
# of every version in Debian's format.
copyright=$files/share/doc/fumikazo/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
grep -qx 'License: MIT' "$copyright" || fail "copyright names no MIT licence"
grep -qx ' Copyright (c) 2026 the fumikazo developers' "$copyright" || fail "copyright lacks the MIT text"
grep -Fqx 'License: MIT and Unicode-3.0' "$copyright" || fail "copyright: the width table's licences"
grep -qx ' UNICODE LICENSE V3' "$copyright" || fail "copyright lacks the Unicode License v3"
changelog=$files/share/doc/fumikazo/changelog.gz
if gzip -t "$changelog"; then
    zcat "$changelog" >"$scratch/changelog"
    [[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$FUMIKAZO_VERSION" ]] ||
        fail "changelog's newest version is not $FUMIKAZO_VERSION"
    [[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer) == "fumikazo developers <"*">" ]] ||
        fail "changelog trailer: $(dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer)"
    parsed=$(dpkg-parsechangelog -l "$scratch/changelog" --format rfc822 --all | sed -n 's/^Version: //p' | tr '\n' ' ')
    [[ $parsed == "$(cut -d' ' -f1 <<<"$changelog_entries" | tr '\n' ' ')" ]] || fail "changelog versions: $parsed"
    [[ $(grep '^  ' "$scratch/changelog" | wc -L) -le 80 ]] || fail "changelog lines wider than 80 columns"
    pass "changelog: $parsed"
else
    fail "changelog.gz is not gzip"
fi

for page in fumikazo fumikazo-count ja/fumikazo ja/fumikazo-count; do
    man=$files/share/man/${page%%/*}/man1/${page#*/}.1.gz
    [[ $page == */* ]] || man=$files/share/man/man1/$page.1.gz
    gzip -t "$man" || fail "$page.1.gz is not gzip"
    zcat "$man" | head -1 | grep -q "fumikazo $FUMIKAZO_VERSION" || fail "$page.1 carries no version"
    if command -v groff >/dev/null; then
        warnings=$(zcat "$man" | groff -k -man -Tutf8 -ww -Wbreak -z 2>&1)
        [[ -z $warnings ]] || fail "$page.1: $warnings"
    fi
done

# The installed programs answer as they should.
expect_run() { # expect_run STATUS OUT-PATTERN ERR-PATTERN PROGRAM ARGS...
    local status=$1 out_pattern=$2 err_pattern=$3
    shift 3
    local out err rc=0
    out=$("$@" 2>"$scratch/err") || rc=$?
    err=$(<"$scratch/err")
    if [[ $rc -ne $status ]]; then
        fail "$* exited $rc, not $status (stderr: $err)"
    elif ! grep -Eq -- "$out_pattern" <<<"$out"; then
        fail "$*: output '$out' lacks '$out_pattern'"
    elif ! grep -Eq -- "$err_pattern" <<<"$err"; then
        fail "$*: stderr '$err' lacks '$err_pattern'"
    else
        pass "$* -> $rc"
    fi
}
bin=$files/bin
expect_run 0 "^fumikazo $FUMIKAZO_VERSION\$" '^$' env -u DISPLAY -u WAYLAND_DISPLAY "$bin/fumikazo" --version
expect_run 0 '^Usage: fumikazo \[OPTION\]\.\.\. \[FILE\]' '^$' env -u DISPLAY -u WAYLAND_DISPLAY "$bin/fumikazo" --help
expect_run 2 '^$' 'unknown option --no-such-option' env QT_QPA_PLATFORM=offscreen "$bin/fumikazo" --no-such-option
# A usage error is told without a display too, and an answer that cannot be written fails.
expect_run 2 '^$' 'unknown option --no-such-option' env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/fumikazo" --no-such-option
for option in --help --version; do
    rc=0
    "$bin/fumikazo" "$option" >/dev/full 2>"$scratch/err" || rc=$?
    if [[ $rc -eq 1 ]] && grep -q 'write error' "$scratch/err"; then
        pass "fumikazo $option >/dev/full -> 1"
    else
        fail "fumikazo $option >/dev/full exited $rc (stderr: $(<"$scratch/err"))"
    fi
done
expect_run 0 "^fumikazo-count $FUMIKAZO_VERSION\$" '^$' "$bin/fumikazo-count" --version
expect_run 0 '^Usage: fumikazo-count' '^$' "$bin/fumikazo-count" --help
expect_run 0 '^使い方: fumikazo-count' '^$' env LC_ALL=ja_JP.UTF-8 "$bin/fumikazo-count" --help
expect_run 0 '^使い方: fumikazo ' '^$' env -u DISPLAY LC_ALL=ja_JP.UTF-8 "$bin/fumikazo" --help
# Every option the help names is in both manual pages of its program.
for program in fumikazo fumikazo-count; do
    for page in "$files/share/man/man1/$program.1.gz" "$files/share/man/ja/man1/$program.1.gz"; do
        missing=
        text=$(zcat "$page" | sed 's/\\-/-/g')
        for option in $("$bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
            grep -Fq -- "$option" <<<"$text" || missing+=" $option"
        done
        [[ -z $missing ]] && pass "$(basename "$(dirname "$(dirname "$page")")")/$program.1 names every option" ||
            fail "$page lacks$missing"
    done
done
expect_run 2 '^$' 'unknown option --no-such-option' "$bin/fumikazo-count" --no-such-option

# The installed counter counts like the built one: small fixtures and the carried novel always,
# a longer novel of the corpus when it is there.
samples=("$FIXTURE_DIR/sjis_crlf.txt" "$FIXTURE_DIR/utf8bom_mixed.txt" "$FIXTURE_DIR/utf16le_crlf_oddbyte.txt"
         "$MANUSCRIPT_DIR/rashomon.sjis.txt")
if [[ -d $CORPUS_DIR ]]; then
    samples+=("$CORPUS_DIR/kokoro.sjis.txt")
else
    echo "note: $CORPUS_DIR is absent; kokoro.sjis.txt is not compared (the carried novel is)"
fi
for sample in "${samples[@]}"; do
    built=$("$FUMIKAZO_COUNT" --json "$sample")
    installed=$("$bin/fumikazo-count" --json "$sample")
    if [[ -n $built && $installed == "$built" ]]; then
        pass "counts $(basename "$sample") alike: $installed"
    else
        fail "$(basename "$sample"): installed '$installed', built '$built'"
    fi
done

if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed ($mode)"
