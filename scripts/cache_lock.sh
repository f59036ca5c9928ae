# Sourced by the scripts that fill the machine's shared caches
# (${XDG_CACHE_HOME:-~/.cache}/docodbc: the i386 sysroot, the Windows
# libraries). Every clone on the machine shares them, so each cache has one
# builder at a time (flock on a lock file beside it), and a build becomes
# visible only once it is complete: it is made in a scratch folder beside its
# place and renamed into it.

# cache_lock <lock file>: an exclusive lock held until cache_unlock or the
# shell's exit (the descriptor stays open in this shell).
cache_lock() {
  local file=$1 fd
  mkdir -p "$(dirname "$file")"
  exec {fd}>>"$file"
  if ! flock -n "$fd"; then
    printf '\033[1m==> waiting for another build holding %s\033[0m\n' "$file" >&2
    flock "$fd"
  fi
  CACHE_LOCK_FD=$fd
}

cache_unlock() {
  [ -n "${CACHE_LOCK_FD:-}" ] || return 0
  exec {CACHE_LOCK_FD}>&-
  CACHE_LOCK_FD=
}

# cache_scratch <final dir>: a new empty folder beside <final dir> (same file
# system, so the rename is atomic), printed.
cache_scratch() {
  mkdir -p "$(dirname "$1")"
  mktemp -d "$(dirname "$1")/.$(basename "$1").XXXXXX"
}

# cache_publish <scratch dir> <final dir>: the finished build takes its place;
# whatever was there (an unfinished or older build) goes first.
cache_publish() {
  local scratch=$1 final=$2
  if [ -e "$final" ] || [ -L "$final" ]; then
    local old
    old=$(cache_scratch "$final")
    rmdir "$old"
    mv -T "$final" "$old"
    rm -rf "$old"
  fi
  mv -T "$scratch" "$final"
}

# cache_point <link> <target>: the symbolic link <link> names <target>,
# switched in one rename, so a reader sees the old target or the new one.
cache_point() {
  local link=$1 target=$2 tmp
  tmp="$(dirname "$link")/.$(basename "$link").link.$$"
  ln -sfn "$target" "$tmp"
  if [ -d "$link" ] && [ ! -L "$link" ]; then
    # An old layout's real folder in the link's place.
    local old
    old=$(cache_scratch "$link")
    rmdir "$old"
    mv -T "$link" "$old"
    rm -rf "$old"
  fi
  mv -T "$tmp" "$link"
}
