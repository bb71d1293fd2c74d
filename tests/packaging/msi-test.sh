#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of its own that lives for
# this run only: install where the host's registry value points and render
# from there, upgrade to a newer build, refuse the downgrade, uninstall
# without a trace, install to a folder given on the command line, take the
# other host's registry value, and fall back to the common plug-in folder
# when no host is registered.
# Usage: msi-test.sh WORK_DIR MSI VERSION VENDOR AEX WINE_HOST.exe CROSS_COMPARE
set -euo pipefail
[[ $# -eq 7 ]] || { echo "usage: msi-test.sh WORK_DIR MSI VERSION VENDOR AEX WINE_HOST.exe CROSS_COMPARE" >&2; exit 2; }
work=$(realpath -m "$1") msi=$(realpath "$2") version=$3 vendor=$4 aex=$(realpath "$5")
wine_host=$(realpath "$6") cross_compare=$(realpath "$7")
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cleanup() {
  local server
  server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wine() { "$source_dir/tests/wine/run-wine.sh" "$prefix" "$@"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }
c_drive=$prefix/drive_c

# A newer build of the same installer: the next patch version.
IFS=. read -r major minor patch <<<"$version"
newer_version=$major.$minor.$((patch + 1))
newer=$work/Brimvale-$newer_version.msi
"$source_dir/packaging/windows/make-msi.sh" "$newer_version" "$vendor" "$aex" "$newer"

wine --prepare
host_key='HKLM\SOFTWARE\Adobe\After Effects\25.0'
host_folder='C:\Hosts\Common Plug-ins\'
mkdir -p "$c_drive/Hosts/Common Plug-ins"
wine reg add "$host_key" /v CommonPluginInstallPath /t REG_SZ /d "$host_folder" /f /reg:64 >/dev/null

# Whether the product is registered for uninstall, and with which version.
registered_versions() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 2>/dev/null |
    tr -d '\r' | awk '/DisplayName +REG_SZ +Brimvale$/ { found = 1 } /^HKEY/ { found = 0 }
                       found && /DisplayVersion/ { print $3 }' | sort
}
# Nothing of ours left: no file or folder named Brimvale, no key of ours, no uninstall entry.
check_clean() {
  local left
  left=$(find "$c_drive" -iname '*brimvale*' -not -path '*/windows/*' | head -5)
  [[ -z "$left" ]] || fail "$1: left behind: $left"
  ! wine reg query 'HKLM\SOFTWARE\Brimvale' /reg:64 >/dev/null 2>&1 || fail "$1: HKLM\\SOFTWARE\\Brimvale remains"
  [[ -z "$(registered_versions)" ]] || fail "$1: still registered for uninstall"
}
installed_at() {
  [[ -f "$1" ]] || fail "$2: no $1"
  cmp -s "$aex" "$1" || fail "$2: $1 differs from the built plug-in"
}

step "silent install into the folder the host's registry value names"
wine msiexec /i "$msi" /qn || fail "install returned $?"
installed=$c_drive/Hosts/Common\ Plug-ins/Brimvale/Brimvale.aex
installed_at "$installed" install
[[ "$(registered_versions)" == "$version" ]] || fail "install: registered versions: $(registered_versions)"

step "the test host loads the installed plug-in and renders the same frames as Brimvale.so"
windows_path='C:\Hosts\Common Plug-ins\Brimvale\Brimvale.aex'
BRIMVALE_PLUGIN_PATH=$windows_path wine "$wine_host" version "$version" >/dev/null || fail "version resource of the installed plug-in"
(cd "$work" && BRIMVALE_PLUGIN_PATH=$windows_path wine "$wine_host" dump frames.bin) || fail "render from the installed plug-in"
"$cross_compare" "$work/frames.bin" >/dev/null || fail "frames of the installed plug-in differ from Brimvale.so's"

step "a newer build upgrades in place"
wine msiexec /i "$newer" /qn || fail "upgrade returned $?"
installed_at "$installed" upgrade
[[ "$(registered_versions)" == "$newer_version" ]] || fail "upgrade: registered versions: $(registered_versions | tr '\n' ' ')"

step "the older build refuses to replace the newer one"
msiinfo export "$msi" LaunchCondition | grep -q "NOT WIX_DOWNGRADE_DETECTED.*A newer version of Brimvale is already installed" ||
  fail "downgrade: the installer carries no refusal message"
# 1603, the failed install, in the 8 bits of a Linux exit status.
status=0
(cd "$work" && wine msiexec /i "$msi" /qn /l*v downgrade.log) || status=$?
[[ $status -eq $((1603 % 256)) ]] || fail "downgrade: msiexec returned $status, not 1603"
grep -aq "WIX_DOWNGRADE_DETECTED" "$work/downgrade.log" || fail "downgrade: refused, but not for the newer version"
installed_at "$installed" downgrade
[[ "$(registered_versions)" == "$newer_version" ]] || fail "downgrade: registered versions: $(registered_versions | tr '\n' ' ')"

step "uninstall leaves nothing of ours"
wine msiexec /x "$newer" /qn || fail "uninstall returned $?"
check_clean uninstall

step "INSTALLFOLDER installs into another folder"
wine msiexec /i "$msi" /qn 'INSTALLFOLDER=C:\Studio Plug-ins\Brimvale' || fail "install with INSTALLFOLDER returned $?"
installed_at "$c_drive/Studio Plug-ins/Brimvale/Brimvale.aex" INSTALLFOLDER
[[ ! -e "$installed" ]] || fail "INSTALLFOLDER: installed into the host's folder as well"
wine msiexec /x "$msi" /qn || fail "uninstall from INSTALLFOLDER returned $?"
check_clean "uninstall from INSTALLFOLDER"

step "Premiere Pro's registry value alone"
wine reg delete "$host_key" /f /reg:64 >/dev/null
other_key='HKLM\SOFTWARE\Adobe\Premiere Pro\25.0'
wine reg add "$other_key" /v CommonPluginInstallPath /t REG_SZ /d "$host_folder" /f /reg:64 >/dev/null
wine msiexec /i "$msi" /qn || fail "install with Premiere Pro's value returned $?"
installed_at "$installed" "Premiere Pro's value"
wine msiexec /x "$msi" /qn || fail "uninstall with Premiere Pro's value returned $?"
check_clean "uninstall with Premiere Pro's value"

step "without a host's registry value, the common plug-in folder"
wine reg delete "$other_key" /f /reg:64 >/dev/null
wine msiexec /i "$msi" /qn || fail "install without a host returned $?"
installed_at "$c_drive/Program Files/Adobe/Common/Plug-ins/7.0/MediaCore/Brimvale/Brimvale.aex" "no host"
wine msiexec /x "$msi" /qn || fail "uninstall without a host returned $?"
check_clean "uninstall without a host"
[[ ! -e "$c_drive/Program Files/Adobe" ]] || fail "uninstall left the folders it created: $(find "$c_drive/Program Files/Adobe" | tail -1)"
echo "all installer checks passed"
