#!/usr/bin/env bash
# Runs the program the way a hostile world would: stopped by signals, with
# odd things in its data folder, with bad input, and many times in a row.
# Usage: program_runs.sh ZOLVEY WORK_DIR
set -uo pipefail
zolvey=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# A cross build runs through its emulator ("|" stands for a space there).
if [ -n "${ZOLVEY_EMULATOR:-}" ]; then
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${ZOLVEY_EMULATOR//|/ }" "$zolvey" >"$work/zolvey-emulated"
  chmod +x "$work/zolvey-emulated"
  zolvey=$work/zolvey-emulated
fi
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# SIGTERM and SIGINT end a headless run cleanly: status 0, the stop logged,
# the stored settings flushed and intact.
for sig in TERM INT; do
  data="$work/sig-$sig"
  "$zolvey" --headless --scene Tandrel --autoplay --data-dir "$data" >"$work/sig-$sig.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -q "Scene loaded\|Autoplay" "$work/sig-$sig.log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5
  kill -s "$sig" "$pid"
  status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "SIG$sig: still running 10 s after the signal"
    kill -9 "$pid"
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$sig: exit status $status"
  grep -q "Stopping: SIG$sig received" "$work/sig-$sig.log" || fail "SIG$sig: no stop line in the log"
  if [ -f "$data/settings.db" ]; then
    check=$(sqlite3 "$data/settings.db" "PRAGMA integrity_check;")
    [ "$check" = ok ] || fail "SIG$sig: settings.db integrity: $check"
  fi
done

# SIGTERM the moment the stop handler is in place (bit 15 of SigCgt), that
# is during start-up, before any scene: still a clean end, status 0. Not
# under an emulator: there SigCgt shows the emulator's own handlers, set
# before the program's.
for i in $(seq "$([ -n "${ZOLVEY_EMULATOR:-}" ] && echo 0 || echo 10)"); do
  "$zolvey" --headless --frames 100000 --data-dir "$work/early-$i" >"$work/early-$i.log" 2>&1 &
  pid=$!
  for _ in $(seq 20000); do
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$caught" ] && (((16#$caught >> 14) & 1)) && break
  done
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM during start-up (run $i): exit status $status"
done

# The data folder: a relative XDG_DATA_HOME is ignored (XDG rules), and
# with no HOME either the program stops and says so, writing nothing where
# it was started.
mkdir -p "$work/cwd" "$work/home"
(cd "$work/cwd" && env -u DISPLAY HOME="$work/home" XDG_DATA_HOME=relative "$zolvey" --headless --frames 3 \
  >"$work/xdg.log" 2>&1) || fail "relative XDG_DATA_HOME: the run failed"
[ -e "$work/cwd/relative" ] && fail "relative XDG_DATA_HOME: data written under the working folder"
[ -d "$work/home/.local/share/zolvey" ] || fail "relative XDG_DATA_HOME: data not in ~/.local/share/zolvey"
status=0
(cd "$work/cwd" && env -u HOME -u XDG_DATA_HOME "$zolvey" --headless --frames 3 >"$work/nohome.log" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "no HOME: exit status $status, not 1"
grep -q "HOME is not set.*--data-dir" "$work/nohome.log" || fail "no HOME: no message naming HOME and --data-dir"
[ -z "$(ls -A "$work/cwd")" ] || fail "no HOME: files written in the working folder: $(ls -A "$work/cwd")"

# --timings logs the launch's phases once, after the first frame; without it
# nothing.
"$zolvey" --headless --frames 3 --timings --data-dir "$work/t" >"$work/timings.log" 2>&1
[ "$(grep -c "^Timings: before main [0-9]* ms, start-up [0-9]* ms, .*scene load [0-9]* ms, first frame [0-9]* ms; launch to first frame [0-9]* ms$" "$work/timings.log")" = 1 ] ||
  fail "--timings: no single line of phases in the log"
"$zolvey" --headless --frames 3 --data-dir "$work/t" >"$work/no-timings.log" 2>&1
grep -q "^Timings:" "$work/no-timings.log" && fail "timings logged without --timings"

# A script that pauses and never resumes still ends a --seconds run: the
# paused stretch counts towards it.
printf '{"frame": 30, "event": "pause"}\n' >"$work/pause.jsonl"
status=0
timeout 60 "$zolvey" --headless --seconds 2 --input "$work/pause.jsonl" --data-dir "$work/dp" >"$work/pause.log" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] || fail "--seconds with a pause and no resume: exit status $status (124: it never ended)"

# Uneven frame times replayed headless: the same seed gives the same log
# twice; a bad list is refused (status 2) naming its line.
printf '# uneven\n0.0169\n0.0121\n0.0331\n0.0098\n' >"$work/frames.txt"
for n in 1 2; do
  "$zolvey" --headless --scene Tandrel --autoplay --seconds 12 --frame-times "$work/frames.txt" \
    --data-dir "$work/ft$n" >"$work/ft$n.log" 2>/dev/null
done
grep -q "^Autoplay: highest apex" "$work/ft1.log" || fail "--frame-times: the run did not play"
cmp -s "$work/ft1.log" "$work/ft2.log" || fail "--frame-times: two runs with the same seed wrote different logs"
printf '0.0169\nsoon\n' >"$work/bad-frames.txt"
status=0
"$zolvey" --headless --frames 5 --frame-times "$work/bad-frames.txt" --data-dir "$work/d0" >"$work/bad-frames.log" 2>&1 ||
  status=$?
[ "$status" -eq 2 ] || fail "--frame-times with a bad line: exit status $status"
grep -q "bad-frames.txt:2: a frame time" "$work/bad-frames.log" || fail "--frame-times with a bad line: not named"

# An input script that is a folder is refused (status 2), not run as empty.
mkdir -p "$work/folder.jsonl"
status=0
"$zolvey" --headless --frames 5 --input "$work/folder.jsonl" --data-dir "$work/d0" >"$work/input.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--input FOLDER: exit status $status"
grep -q "not a regular file" "$work/input.log" || fail "--input FOLDER: no reason given"

# No file of any kind in the data folder stops the game.
data="$work/odd"
mkdir -p "$data/attribution_install_id" "$data/remote_config_state.json" "$data/analytics.db"
status=0
"$zolvey" --headless --frames 120 --data-dir "$data" >"$work/odd.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "folders in place of data files: exit status $status"
for f in attribution_install_id remote_config_state.json analytics.db; do
  ls "$data" | grep -q "^$f.damaged-" || fail "folder $f was not set aside"
done

# A data folder that cannot be made is reported as such, nothing "moved".
echo x >"$work/not-a-folder"
status=0
"$zolvey" --headless --frames 60 --data-dir "$work/not-a-folder" >"$work/nofolder.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "data folder that is a file: exit status $status"
if grep -qi "moved\|damaged\|kept as" "$work/nofolder.log"; then
  fail "data folder that is a file: the log claims damage or a move"
fi

# The same seed plays the same run: two autoplay runs from fresh data
# folders log the same lines, once the clock, the install's id and the
# session ping's id are taken out; another seed plays another run.
autoplay_log() {
  rm -rf "$work/seed-data"
  timeout 120 "$zolvey" --headless --autoplay --seconds 60 --seed "$1" --data-dir "$work/seed-data" 2>&1 |
    sed -E 's/[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}/ID/g; s/"time":[0-9]+/"time":T/g; s/"ping_id":"[0-9a-f]+"/"ping_id":P/g;
            s/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g' >"$2"
}
autoplay_log 4 "$work/seed4-a.log"
autoplay_log 4 "$work/seed4-b.log"
autoplay_log 5 "$work/seed5.log"
grep -q "^Autoplay: highest apex" "$work/seed4-a.log" || fail "autoplay --seed 4: no summary in the log"
cmp -s "$work/seed4-a.log" "$work/seed4-b.log" ||
  fail "autoplay --seed 4 twice: the logs differ: $(diff "$work/seed4-a.log" "$work/seed4-b.log" | head -5)"
cmp -s "$work/seed4-a.log" "$work/seed5.log" && fail "autoplay --seed 4 and --seed 5 logged the same run"

# Under a decimal-comma locale (made here; skipped where localedef cannot)
# the frame-rate readout shows a comma: a headless run with --fps draws the
# same picture twice under C, and another one (the readout's decimal mark)
# under de_DE.UTF-8; the log of the run stays the same.
mkdir -p "$work/locales"
if localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" >/dev/null 2>&1; then
  readout_run() {
    local name=$1
    shift
    rm -rf "$work/locale-data"
    env "$@" "$zolvey" --headless --frames 30 --fps --scene Tandrel --data-dir "$work/locale-data" \
      --screenshot "$work/locale-$name.png" 2>&1 |
      sed -E 's/[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}/ID/g; s/"time":[0-9]+/"time":T/g;
              s/"ping_id":"[0-9a-f]+"/"ping_id":P/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/TIME/g;
              s/locale-[a-z0-9]+\.png/SHOT/g' >"$work/locale-$name.log"
  }
  readout_run c1 LC_ALL=C
  readout_run c2 LC_ALL=C
  readout_run de LOCPATH="$work/locales" LC_ALL=de_DE.UTF-8
  cmp -s "$work/locale-c1.png" "$work/locale-c2.png" || fail "the --fps picture is not the same twice under C"
  cmp -s "$work/locale-c1.png" "$work/locale-de.png" &&
    fail "the readout under de_DE.UTF-8 looks as under C: the environment's number format is not used"
  cmp -s "$work/locale-c1.log" "$work/locale-de.log" ||
    fail "a decimal-comma locale changed the log: $(diff "$work/locale-c1.log" "$work/locale-de.log" | head -5)"
else
  echo "program_runs: localedef cannot make de_DE.UTF-8 (package locales); the locale run is skipped"
fi

# Short runs end cleanly every time: no crash or hang while the service
# workers and the network library are torn down.
for i in $(seq 20); do
  status=0
  timeout 60 "$zolvey" --headless --frames 30 --data-dir "$work/short" >"$work/short.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "short run $i: exit status $status"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all program runs passed"
