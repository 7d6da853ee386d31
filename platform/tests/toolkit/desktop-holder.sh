#!/usr/bin/env bash
# desktop-holder.sh start|stop PROGRAM PIDFILE: starts the desktop holder
# detached from the test's output, or stops the one started before.
set -euo pipefail
action="$1" program="$2" pidfile="$3"
case "$action" in
  start)
    setsid "$(dirname "$0")/../../../scripts/wine-run" "$program" </dev/null >/dev/null 2>&1 &
    echo $! >"$pidfile"
    ;;
  stop)
    if [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      rm -f "$pidfile"
    fi
    ;;
esac
