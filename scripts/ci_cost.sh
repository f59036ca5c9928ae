#!/usr/bin/env bash
# What a CI run costs from empty caches: a fresh clone of the current commit
# runs ./dev test with a compiler cache, a dependency cache and Go, Maven
# and Wine folders of its own, all empty, and ./dev test's summary gives
# each stage's CPU seconds (user and system of its processes, the shared
# test servers' included) and wall seconds.
#
# usage: scripts/ci_cost.sh [WORK_DIR]
#   WORK_DIR (default: a new folder under ${TMPDIR:-/tmp}) holds the clone
#   and the caches, and is kept for a look afterwards.
#   DOCODBC_JOBS as for ./dev test, 2 by default (CI's cores).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/docodbc-ci-cost.XXXXXX")}
mkdir -p "$work"
[ ! -e "$work/clone" ] || { echo "ci_cost: $work/clone exists" >&2; exit 2; }
git clone -q --no-hardlinks "$HERE" "$work/clone"
git -C "$work/clone" checkout -q "$(git -C "$HERE" rev-parse HEAD)"
mkdir -p "$work/ccache" "$work/cache" "$work/go-build" "$work/go-mod" "$work/m2" "$work/tmp"
export CCACHE_DIR="$work/ccache" DOCODBC_CACHE="$work/cache" GOCACHE="$work/go-build" GOMODCACHE="$work/go-mod"
export MAVEN_OPTS="${MAVEN_OPTS:+$MAVEN_OPTS }-Dmaven.repo.local=$work/m2" TMPDIR="$work/tmp"
export DOCODBC_JOBS=${DOCODBC_JOBS:-2}
cd "$work/clone"
/usr/bin/time -f 'ci_cost: %e s wall, %U s user, %S s system' ./dev test 2>&1 | tee "$work/test.log"
echo "ci_cost: log and caches in $work"
