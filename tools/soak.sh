#!/usr/bin/env bash
# Kill -9 soak: plays the road game headless with the autoplay bot and kills
# it with SIGKILL, at random moments and the instant a file of the data folder
# is written, then starts it again on the same data folder. After every kill
# the data must be whole: each SQLite file passes its integrity check, the
# JSON state parses, the install id is well formed, nothing was set aside as
# damaged, the stored record never goes down and no committed analytics
# event is lost.
#   tools/soak.sh ZOLVEY SECONDS [DATA_DIR]
set -uo pipefail
zolvey=${1:?usage: tools/soak.sh ZOLVEY SECONDS [DATA_DIR]}
seconds=${2:?usage: tools/soak.sh ZOLVEY SECONDS [DATA_DIR]}
data=${3:-$(mktemp -d)/data}
mkdir -p "$data"
log=$data/../soak.log
RANDOM=$$

kills=0
restarts=0
lost=0
broken=0
record=0
events=0
max_id=0
cap=1000

q() { sqlite3 "$1" "$2" 2>/dev/null; }

# Stamps of the data files, to see a write happen.
stamp() { stat -c '%n %s %Y' "$data"/* 2>/dev/null | md5sum; }

check() {
  local why=()
  for db in settings.db analytics.db; do
    [ -f "$data/$db" ] || continue
    local r
    r=$(q "$data/$db" "PRAGMA integrity_check;")
    [ "$r" = ok ] || why+=("$db integrity: ${r:-unreadable}")
  done
  if [ -f "$data/remote_config_state.json" ]; then
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$data/remote_config_state.json" 2>/dev/null ||
      why+=("remote_config_state.json does not parse")
  fi
  if [ -f "$data/attribution_install_id" ]; then
    grep -Eq '^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$' "$data/attribution_install_id" ||
      why+=("attribution_install_id is not an id")
  fi
  if ls "$data" | grep -q '\.damaged-'; then why+=("a file was set aside as damaged"); fi
  local now_record now_events now_max
  now_record=$(q "$data/settings.db" "SELECT value FROM prefs WHERE key = 'recordhighest';")
  now_record=${now_record:-0}
  if [ "$now_record" -lt "$record" ]; then
    why+=("record went down from $record to $now_record")
    lost=$((lost + 1))
  fi
  record=$now_record
  now_events=$(q "$data/analytics.db" "SELECT COUNT(*) FROM events;")
  now_max=$(q "$data/analytics.db" "SELECT COALESCE(MAX(id), 0) FROM events;")
  now_events=${now_events:-0}
  now_max=${now_max:-0}
  # Without a collector nothing is sent: events only go when the queue is full.
  if [ "$now_max" -lt "$max_id" ] || { [ "$now_events" -lt "$events" ] && [ "$events" -lt "$cap" ]; }; then
    why+=("analytics events lost: $events -> $now_events (last id $max_id -> $now_max)")
    lost=$((lost + 1))
  fi
  events=$now_events
  max_id=$now_max
  if [ ${#why[@]} -gt 0 ]; then
    broken=$((broken + 1))
    printf 'after kill %d: %s\n' "$kills" "${why[@]}"
  fi
}

end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  "$zolvey" --headless --scene Tandrel --autoplay --frames 2000000 --seed $((RANDOM % 50 + 1)) \
    --data-dir "$data" >>"$log" 2>&1 &
  pid=$!
  restarts=$((restarts + 1))
  if [ $((RANDOM % 2)) -eq 0 ]; then
    # At a random moment, from start-up to a few runs in.
    sleep "$((RANDOM % 3)).$((RANDOM % 1000))"
  else
    # The instant the data folder is written (after a short start).
    sleep "0.$((RANDOM % 500))"
    before=$(stamp)
    for _ in $(seq 2000); do
      [ "$(stamp)" != "$before" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.002
    done
  fi
  if kill -9 "$pid" 2>/dev/null; then
    kills=$((kills + 1))
    wait "$pid" 2>/dev/null
  else
    # It ended before the kill: only a clean exit is acceptable.
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ]; then
      broken=$((broken + 1))
      echo "restart $restarts: the game exited on its own with status $status (see $log)"
    fi
  fi
  check
done

echo "soak: $kills kills, $restarts restarts, $lost values lost, $broken damaged checks; record $record, $events events queued"
[ "$lost" -eq 0 ] && [ "$broken" -eq 0 ]
