#!/usr/bin/env bash
# desktop-holder.sh start|stop PROGRAM PIDFILE: starts the desktop holder
# detached from the test's output and waits until the desktop is up, or stops
# the one started before.
set -euo pipefail
action="$1" program="$2" pidfile="$3"
wine_run="$(cd "$(dirname "$0")/../../../scripts" && pwd)/wine-run"
ready="$pidfile.ready"
case "$action" in
  start)
    rm -f "$ready"
    # Run from the pid file's folder so that the holder can name its ready
    # file without a Windows path.
    cd "$(dirname "$pidfile")"
    setsid "$wine_run" "$program" "$(basename "$ready")" </dev/null >/dev/null 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 1 200); do
      [ -f "$ready" ] && exit 0
      sleep 0.05
    done
    echo "desktop holder did not come up" >&2
    exit 1
    ;;
  stop)
    if [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile" "$ready"
    fi
    ;;
esac
