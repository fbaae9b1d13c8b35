#!/usr/bin/env bash
# Installs what is missing: Debian packages, then the UI's npm packages. Quick when nothing is.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

mapfile -t wanted < <(grep -v '^\s*#' "$root/tools/setup/debian-packages.txt" | sed '/^\s*$/d')
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "installing Debian packages: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when a lock file changed since the last install.
for dir in ui e2e tools/lint; do
  lock="$root/$dir/package-lock.json"
  [[ -f "$lock" ]] || continue
  stamp="$root/$dir/node_modules/.tessarin-lock"
  if [[ ! -f "$stamp" ]] || ! cmp -s "$lock" "$stamp"; then
    (cd "$root/$dir" && npm ci --no-audit --no-fund)
    cp "$lock" "$stamp"
  fi
done
