#!/usr/bin/env bash
# Indexes the built bundle with a real host's VST3 scanner (Ardour's), the way a
# DAW does on first start, and checks that it finds the class without errors.
# Exits 77 (skipped) when the scanner is not installed.
set -u
bundle=$1
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ ! -x "$scanner" ]; then
  echo "skipped: $scanner is not installed (Debian package ardour)"
  exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(HOME=$home XDG_CACHE_HOME=$home/cache LD_LIBRARY_PATH=/usr/lib/ardour7 \
      timeout 120 "$scanner" --force --verbose "$bundle" 2>&1)
rc=$?
echo "$out"
fail() { echo "FAIL: $*"; exit 1; }
[ $rc -eq 0 ] || fail "scanner exited with $rc"
! grep -qiE '\[(error|warning)\]' <<<"$out" || fail "scanner reported errors or warnings"
grep -q "Found Plugin: Crosstalk Cancellation" <<<"$out" || fail "class not found"
grep -q "FactoryInfo: 'Tarnwick'" <<<"$out" || fail "factory vendor missing"
grep -q 'n_inputs="2" n_outputs="2"' <<<"$out" || fail "stereo buses not reported"
ls "$home"/cache/ardour7/vst/*.v3i >/dev/null 2>&1 || fail "no cache entry written"
echo "PASS"
