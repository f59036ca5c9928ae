# Sourced by ./dev and the scripts that install Debian packages: installs
# only what is missing, and reads apt's simulation first. A plan that removes
# a package is refused. A plan that upgrades installed packages to their
# candidates of the same release (as a -dev package pulls its library along)
# goes ahead and says what it upgrades, unless the caller forbids upgrades.

apt_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt_missing <package>...: those not installed, one a line.
apt_missing() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$pkg"
  done
}

# apt_plan <package>...: apt's simulated install, after updating the
# package lists (the plan names the versions the archive serves now).
apt_plan() {
  apt_as_root apt-get update -qq >&2 || true
  apt-get -s install --no-install-recommends "$@" 2>&1
}

# apt_upgrades <plan>: "name old -> new" of each installed package the plan
# upgrades ("Inst name [old] (new ...)").
apt_upgrades() {
  sed -nE 's/^Inst ([^ ]+) \[([^]]+)\] \(([^ ]+) .*/\1 \2 -> \3/p' <<<"$1"
}

# apt_bad_upgrades <plan>: each upgrade that is none (the new version not
# newer) or whose new version no archive of the system's release serves
# (origins "Debian:12.15/oldstable, Debian-Security:12/oldstable-security"
# for VERSION_ID 12 of /etc/os-release; not checked where it has none).
apt_bad_upgrades() {
  local release name old new origins
  release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")
  while IFS='|' read -r name old new origins; do
    [ -n "$name" ] || continue
    origins=${origins% }
    if ! dpkg --compare-versions "$new" gt "$old"; then
      echo "$name $old -> $new: not an upgrade"
    elif [ -n "$release" ] && ! grep -qE "(^|, )[^:,]+:${release//./\.}([./ ]|$)" <<<"$origins"; then
      echo "$name $old -> $new: from $origins, not release $release"
    fi
  done < <(sed -nE 's/^Inst ([^ ]+) \[([^]]+)\] \(([^ ]+) ([^[]*)\[.*/\1|\2|\3|\4/p' <<<"$1")
}

# apt_install [--no-upgrades] <package>...: installs the missing ones.
# Returns 1 (printing why) when the plan removes a package, downgrades one,
# upgrades one beyond the system's release, or upgrades one under
# --no-upgrades.
apt_install() {
  local no_upgrades=0
  if [ "${1:-}" = --no-upgrades ]; then no_upgrades=1; shift; fi
  local missing=()
  mapfile -t missing < <(apt_missing "$@")
  [ ${#missing[@]} -gt 0 ] || return 0
  local plan upgrades
  plan=$(apt_plan "${missing[@]}") || { printf '%s\n' "$plan" >&2; return 1; }
  if grep -q '^Remv ' <<<"$plan"; then
    grep '^Remv ' <<<"$plan" >&2
    printf 'installing %s would remove the packages above: install them by hand\n' "${missing[*]}" >&2
    return 1
  fi
  upgrades=$(apt_upgrades "$plan")
  local bad
  bad=$(apt_bad_upgrades "$plan")
  if [ -n "$bad" ]; then
    printf '%s\n' "$bad" >&2
    printf 'installing %s would change the packages above: install them by hand\n' "${missing[*]}" >&2
    return 1
  fi
  if [ -n "$upgrades" ]; then
    if [ "$no_upgrades" = 1 ]; then
      printf '%s\n' "$upgrades" >&2
      printf 'installing %s would upgrade the packages above\n' "${missing[*]}" >&2
      return 1
    fi
    printf '\033[1m==> installing %s upgrades, to the same release'"'"'s candidates:\033[0m\n%s\n' \
      "${missing[*]}" "$upgrades" >&2
  fi
  printf '\033[1m==> installing %s\033[0m\n' "${missing[*]}" >&2
  apt_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
    --no-install-recommends "${missing[@]}" >/dev/null
}
