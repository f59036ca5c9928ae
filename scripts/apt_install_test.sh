#!/usr/bin/env bash
# The package rule of scripts/apt_install.sh on plans as apt-get -s writes
# them: which installed packages a plan upgrades, and which of those the
# rule refuses (not newer, or from another release than the system's).
set -euo pipefail
# shellcheck source=scripts/apt_install.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/apt_install.sh"

failures=0
expect() { # expect <title> <expected> <actual>
  if [ "$2" != "$3" ]; then
    printf 'apt_install_test: %s:\n  expected: %s\n  found:    %s\n' "$1" "$2" "$3" >&2
    failures=$((failures + 1))
  fi
}

release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")
plan="Inst libc6 [2.36-9+deb12u14] (2.36-9+deb12u15 Debian-Security:$release/oldstable-security [amd64]) []
Inst libc6:i386 (2.36-9+deb12u15 Debian-Security:$release/oldstable-security [i386]) []
Inst libgcrypt20 [1.10.1-3] (1.10.1-3+deb12u1 Debian:$release.15/oldstable, Debian-Security:$release/oldstable-security [amd64])
Conf libc6 (2.36-9+deb12u15 Debian-Security:$release/oldstable-security [amd64])"
expect "the upgrades of installed packages, not the new ones" \
  "libc6 2.36-9+deb12u14 -> 2.36-9+deb12u15|libgcrypt20 1.10.1-3 -> 1.10.1-3+deb12u1" \
  "$(apt_upgrades "$plan" | paste -sd '|')"
expect "same-release upgrades pass" "" "$(apt_bad_upgrades "$plan")"

# title, plan line, refused package (empty: accepted)
cases=(
  "a downgrade|Inst foo [2.0-2] (2.0-1 Debian:$release.1/stable [amd64])|foo"
  "the same version again|Inst foo [2.0-1] (2.0-1 Debian:$release.1/stable [amd64])|foo"
  "another release|Inst foo [1.0] (2.0 Debian:99.1/testing [amd64])|foo"
  "a release whose number starts the same|Inst foo [1.0] (2.0 Debian:${release}0/x [amd64])|foo"
  "one of two archives of the release|Inst foo [1.0] (2.0 Other:7/x, Debian:$release/y [amd64])|"
)
if [ -n "$release" ]; then
  for entry in "${cases[@]}"; do
    IFS='|' read -r title line refused <<<"$entry"
    found=$(apt_bad_upgrades "$line" | cut -d' ' -f1)
    expect "$title" "$refused" "$found"
  done
fi

[ "$failures" -eq 0 ] || exit 1
echo "apt_install_test: the rule as expected"
