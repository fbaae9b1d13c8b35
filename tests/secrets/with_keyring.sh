#!/bin/sh
# Runs a command beside a real gnome-keyring-daemon whose login keyring is created and unlocked
# with a throw-away password, in a home folder of its own. Run it inside dbus-run-session: the
# daemon serves that bus and leaves with it.
set -eu
home=$(mktemp -d "${TMPDIR:-/tmp}/tessarin-keyring-XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
# Folders a caller chose (a browser test's data folder) are kept; the keyring file then lies
# under its XDG_DATA_HOME.
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="${XDG_DATA_HOME:-$home/data}" \
  XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$home/config}" XDG_CACHE_HOME="${XDG_CACHE_HOME:-$home/cache}"
printf '%s' tessarin-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
# The daemon may return before it owns the service's name; a call meanwhile would have the bus
# start a second daemon without the unlocked keyring. Wait for the name, 20 s at most.
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q 'boolean true'
}
deadline=$(($(date +%s) + 20))
until owned; do
  [ "$(date +%s)" -lt "$deadline" ] || { echo "the keyring daemon never owned its name" >&2; exit 1; }
  sleep 0.05
done
"$@"
