#!/usr/bin/env bash
# The README is read by pilots on a small screen: the whole page stays within 8,000 characters
# and its "What Veltrin does not do" within 1,500. The developers' guide, when given, stays
# within 20,000 bytes: read before a first change, it must stay short enough to be read whole.
#   tests/docs/readme_length.sh <README.md> [<docs/development.md>]
set -euo pipefail
export LC_ALL=C.UTF-8  # characters, not bytes
readme="$1"
grep -q '^## What Veltrin does not do$' "$readme" || { echo "no section \"What Veltrin does not do\""; exit 1; }
whole=$(wc -m < "$readme")
section=$(sed -n '/^## What Veltrin does not do$/,/^## /{/^## /!p}' "$readme" | wc -m)
echo "README.md: $whole characters, \"What Veltrin does not do\": $section"
(( whole <= 8000 )) || { echo "the README is longer than 8,000 characters"; exit 1; }
(( section <= 1500 )) || { echo "\"What Veltrin does not do\" is longer than 1,500 characters"; exit 1; }
if [ $# -ge 2 ]; then
  guide=$(wc -c < "$2")
  echo "development.md: $guide bytes"
  (( guide <= 20000 )) || { echo "development.md is longer than 20,000 bytes"; exit 1; }
fi
