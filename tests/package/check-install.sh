#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Installs this build as a user or a package manager would and checks the result.
#   check-install.sh install BUILD   cmake --install BUILD into a scratch prefix
#   check-install.sh deb BUILD       cpack -G DEB in BUILD (no new build), dpkg -x into a scratch root;
#                                    the package's fields, lintian with no error and no warning, both
#                                    programs hardened (hardening-check) and without a .comment section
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
    # Debian's hardening: PIE, stack protector, read-only relocations bound at start-up. Debian 12's
    # start files carry no control-flow marks, and the fortify check cannot tell a program that
    # calls no function with a fortified form from an unfortified one: those two are not asked.
    for program in fumikazo fumikazo-count; do
        if hardening-check --nocfprotection --nofortify "$root/usr/bin/$program" >"$scratch/hardening.log" 2>&1; then
            pass "hardening-check $program"
        else
            fail "hardening-check $program"
        fi
        sed 's/^/  /' "$scratch/hardening.log"
        ! readelf -S --wide "$root/usr/bin/$program" | grep -Fq ' .comment ' || fail "$program keeps its .comment section"
        ! readelf -S --wide "$root/usr/bin/$program" | grep -Fq ' .symtab ' || fail "$program is not stripped"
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

for page in fumikazo fumikazo-count; do
    man=$files/share/man/man1/$page.1.gz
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
