#!/usr/bin/env bash
# A test run that leaves a file in the checkout fails scripts/test: the check names what a run
# added or changed (untracked, in a new folder, a tracked file changed), and passes a run that
# left nothing, also where the checkout had changes before the run.
#   tests/scripts/left_in_checkout.sh <scripts/left-in-checkout>
set -euo pipefail
check="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q repo && cd repo
git -c user.name=t -c user.email=t@t commit -q --allow-empty -m start
printf 'a\n' > kept.txt && printf 'x\n' > edited-before.txt
git add kept.txt edited-before.txt
git -c user.name=t -c user.email=t@t commit -q -m files
printf 'y\n' >> edited-before.txt  # the developer's own edit, there before the run

expect() {  # expect <exit status> <text in the output or ""> <what>
  local want="$1" text="$2" what="$3" got=0 out
  out="$("$check" check "$work/before" 2>&1)" || got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAIL: $what: exit $got (want $want), output:"; echo "$out"; exit 1
  fi
}

"$check" snapshot "$work/before"
expect 0 "" "a run that left nothing"
printf 'png' > playback-open.png
expect 1 "?? playback-open.png" "a picture left at the top"
rm playback-open.png
mkdir -p out/deep && printf 'x' > out/deep/log.txt
expect 1 "?? out/deep/log.txt" "a file in a new folder"
rm -r out
printf 'b\n' >> kept.txt
expect 1 " M kept.txt" "a tracked file changed"
git checkout -q kept.txt
expect 0 "" "the same tree again"
cd "$work" && mkdir plain && cd plain
"$check" snapshot "$work/none" && "$check" check "$work/none" || { echo "FAIL: outside a checkout"; exit 1; }
echo "left-in-checkout: all cases passed"
