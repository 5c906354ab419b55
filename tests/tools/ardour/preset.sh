#!/usr/bin/env bash
# A preset written by `auralind fit --vst3-preset` as Ardour 7 sees it,
# headless: listed among the plug-in's presets by its name, and loading it
# gives the fitted values. scripts/setup installs Ardour, so a missing one
# fails.
#   preset.sh BUNDLE AURALIND
set -u
bundle=$1
tool=$2
here=$(cd "$(dirname "$0")" && pwd)
scanner=/usr/lib/ardour7/ardour-vst3-scanner
fail() { echo "FAIL: $*"; exit 1; }
command -v ardour7-lua >/dev/null || fail "ardour7-lua is not installed (scripts/setup installs ardour)"
[ -x "$scanner" ] || fail "$scanner is not installed (scripts/setup installs ardour)"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
mkdir -p "$home/.vst3"
ln -s "$(cd "$bundle" && pwd)" "$home/.vst3/Auralind.vst3"

# Only the loudspeaker distance is searched, so the fit is short; the kept
# values are the ones the start sets.
name="Fit For Ardour"
report=$("$tool" fit --plugin "$bundle" --room 180,200 --set "Listener Distance=1.5 m" --set "Recursion Steps=12" \
  --set "Attenuation=-2.5" --set "Filter Frequency=2 kHz" --set "Filter Gain=-12" --keep "Listener Distance" \
  --keep "Recursion Steps" --keep Attenuation --keep "Filter Frequency" --keep "Filter Gain" \
  --vst3-preset "$name") || fail "fit failed"
spacing=$(grep -o -- '--set "Loudspeaker Distance=[^"]*"' <<<"$report" | sed 's/.*=\(.*\)"/\1/')
[ -n "$spacing" ] || fail "no fitted loudspeaker distance in the report: $report"
# Centimetres, as Ardour shows the plain value.
spacing_cm=$(awk -v t="$spacing" 'BEGIN { n = t + 0; if (t ~ / m$/) n *= 100; print n }')

# Ardour finds plug-ins from its scanner's cache.
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" --force "$home/.vst3/Auralind.vst3" >/dev/null 2>&1 ||
  fail "the VST3 scanner failed"
out=$(cd "$home" && timeout 120 ardour7-lua "$here/preset.lua" "$home/session" "$name" 2>&1)
echo "$out"
grep -qx "listed true" <<<"$out" || fail "Ardour does not list the preset \"$name\""
grep -qx "loaded true" <<<"$out" || fail "Ardour did not load the preset"

# Ardour keeps values as floats.
check() {
  local when=$1 param=$2 want=$3 got
  got=$(sed -n "s/^$when $param=//p" <<<"$out")
  [ -n "$got" ] || fail "no value of $param $when loading"
  awk -v a="$got" -v b="$want" 'BEGIN { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b; exit !(d <= 1e-4 * (m > 1 ? m : 1)) }' ||
    fail "$param is $got $when loading the preset, not $want"
}
check before "Loudspeaker Distance" 100
check before "Recursion Steps" 8
check after "Loudspeaker Distance" "$spacing_cm"
check after "Listener Distance" 150
check after "Recursion Steps" 12
check after "Attenuation" -2.5
check after "Filter Frequency" 2000
check after "Filter Gain" -12
check after "Output Gain" -3
echo "PASS: Ardour lists \"$name\" and loads Loudspeaker Distance $spacing ($spacing_cm cm) with the kept values"
