#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# tests/install/check_package.sh SCRATCH
#
# Builds the Debian package with scripts/package, checks it with lintian,
# installs it with dpkg into a scratch root that knows this machine's
# packages (so that its dependencies are checked), and plays a short headless
# game with the installed copy as an unprivileged player: the table must
# land in the player's data folder. Exits with 77 (skipped) where the
# packaging tools are missing.
set -uo pipefail
cd "$(dirname "$0")/../.."
scratch=$(realpath -m "$1")

for tool in dpkg-buildpackage dh lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/deps installs it)"
    exit 77
  fi
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! scripts/package "$scratch/out"; then
  echo "FAIL: scripts/package failed"
  exit 1
fi
deb=$(ls "$scratch"/out/vortelix_*.deb)

tags=$(lintian --fail-on warning,error "$scratch"/out/vortelix_*.changes 2>&1 | grep -v '^running with root privileges')
[ -z "$tags" ] || fail "lintian: $tags"

# The game is started from a folder of its own that everyone can enter.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
report=$(dpkg --root="$root" -i "$deb" 2>&1) || fail "dpkg could not install the package: $report"
# The copied list of packages comes without their lists of files.
unexpected=$(grep -v -e "^dpkg: warning: files list file for package '.*' missing" <<<"$report" |
             grep -i -e 'warning' -e 'error')
[ -z "$unexpected" ] || fail "dpkg: $unexpected"

for file in usr/games/vortelix \
            usr/share/games/vortelix/brick1.dat usr/share/games/vortelix/brick2.dat \
            usr/share/games/vortelix/brick4.dat \
            usr/share/applications/vortelix.desktop \
            usr/share/icons/hicolor/32x32/apps/vortelix.png \
            usr/share/icons/hicolor/64x64/apps/vortelix.png \
            usr/share/icons/hicolor/128x128/apps/vortelix.png \
            usr/share/metainfo/io.github.vortelix.vortelix.metainfo.xml \
            usr/share/man/man6/vortelix.6.gz \
            usr/share/doc/vortelix/copyright; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
# Nothing of the build's tools, tests or libraries.
strays=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '/$' \
           -e '^\./usr/games/vortelix$' -e '^\./usr/share/games/vortelix/' -e '^\./usr/share/applications/' \
           -e '^\./usr/share/icons/hicolor/' -e '^\./usr/share/metainfo/' -e '^\./usr/share/mime/packages/' \
           -e '^\./usr/share/man/man6/' -e '^\./usr/share/doc/vortelix/')
[ -z "$strays" ] || fail "the package holds files of no known kind: $strays"

# A player's run: nobody's own folders, started from a folder with no data.
player=$(mktemp -d)
chmod 755 "$player"
mkdir -p "$player/here" "$player/data"
printf '200 shot %s/here/shot.png\n210 quit\n' "$player" >"$player/script"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$player"
  chmod 755 "$scratch" "$root"
  as_player=(runuser -u nobody --)
fi
out=$(cd "$player/here" && "${as_player[@]}" env -i PATH=/usr/bin:/bin HOME="$player" \
        XDG_DATA_HOME="$player/data" VORTELIX_DISPLAY=headless VORTELIX_SCRIPT="$player/script" VORTELIX_SEED=1 \
        "$root/usr/games/vortelix" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the installed game ended with status $status: $out"
[ -e "$player/here/shot.png" ] || fail "the installed game did not reach its menu (no shot)"
[ -s "$player/data/vortelix/scores.dat" ] || fail "the installed game kept no table in \$XDG_DATA_HOME/vortelix"
[ ! -e "$player/here/scores.dat" ] || fail "the installed game left a table in the folder it was started from"
rm -rf "$player"

if [ "$failures" -ne 0 ]; then
  echo "the package is wrong ($failures failures); it is kept in $scratch"
  exit 1
fi
rm -rf "$scratch"
echo "the package builds, is lintian clean, installs and plays"
