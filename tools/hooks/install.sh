#!/usr/bin/env bash
# Points git's pre-commit hook at tools/hooks/pre-commit of whichever work tree commits.
set -euo pipefail
hooks="$(git rev-parse --path-format=absolute --git-path hooks)"
mkdir -p "$hooks"
cat >"$hooks/pre-commit" <<'HOOK'
#!/usr/bin/env bash
# Installed by `make hooks`.
hook="$(git rev-parse --show-toplevel)/tools/hooks/pre-commit"
[[ -x "$hook" ]] || exit 0
exec "$hook" "$@"
HOOK
chmod +x "$hooks/pre-commit"
echo "installed $hooks/pre-commit"
