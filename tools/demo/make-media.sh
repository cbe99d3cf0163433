#!/usr/bin/env bash
# Makes the simulated cameras of the demo: an H.264 clip per stream kind and per camera, a recording
# kept "on the camera", and the devices file the simulated device SDK reads.
#
#   tools/demo/make-media.sh <folder> [scenario.json]
#
# The events' times are those the local service serves (EKLV_FAKE_SERVICE, default build/bin's), held
# to the instant EKLV_DEMO_START (seconds since 1970, default now) as the service started with it is.
#
# The cameras (serial, device account, LAN address) are those of the scenario (default: the demo's),
# so the accounts the local service hands out open the simulated devices. A camera whose "device" says
# "sdk": false is left out (relay links only); "login_refused": true makes a device that refuses every
# login, so the client falls back to its relay link. Clips are made once (kept
# when present); devices.json is written every time, since its recordings are dated today.
# The client finds the file through the installation setting "devices":
#
#   export EKLV_DEVICES=<folder>/devices.json
set -euo pipefail

die() { echo "make-media: $*" >&2; exit 1; }

[ $# -ge 1 ] || die "usage: $0 <folder> [scenario.json]"
OUT=$1
SCENARIO=${2:-"$(dirname "$0")/scenario.json"}
[ -r "$SCENARIO" ] || die "cannot read $SCENARIO"
command -v ffmpeg >/dev/null || die "ffmpeg is missing (tools/install-deps.sh installs it)"
command -v sha256sum >/dev/null || die "sha256sum is missing"
SERVICE=${EKLV_FAKE_SERVICE:-"$(dirname "$0")/../../build/bin/eklv-fake-service"}
[ -x "$SERVICE" ] || die "$SERVICE is missing; build first (or set EKLV_FAKE_SERVICE)"
START=${EKLV_DEMO_START:-$(date +%s)}

# Clip lengths in seconds (under a minute): live media loops, so a few seconds do; recordings play once
# and their begin and end times below span the same length.
LIVE_SECONDS=4
RECORDING_SECONDS=10
MAIN_SIZE=640x360
SUB_SIZE=320x180
RATE=25
# The frame rate of the recordings kept on the cameras (the client rewraps them at this rate).
CAMERA_RECORD_RATE=13
GOP=25   # a key frame a second: recordings start within a second
DEVICE_PORT=34567

# Every scalar of a JSON file as "path<TAB>value", e.g. "cameras.0.account.password<TAB>cam-0001".
# Plain awk, so the script needs nothing beyond a base system and ffmpeg.
json_paths() {
  awk 'BEGIN { RS = "\001" }
  {
    s = $0; n = length(s); depth = 0; i = 1
    while (i <= n) {
      c = substr(s, i, 1)
      if (c == "{" || c == "[") {
        depth++; kind[depth] = c; idx[depth] = 0; key[depth] = ""; expectKey[depth] = (c == "{"); i++
      } else if (c == "}" || c == "]") {
        depth--; i++
      } else if (c == ",") {
        if (kind[depth] == "[") idx[depth]++; else expectKey[depth] = 1
        i++
      } else if (c == ":") {
        expectKey[depth] = 0; i++
      } else if (c == "\"") {
        v = ""; i++
        while (i <= n) {
          c = substr(s, i, 1)
          if (c == "\\") { v = v substr(s, i + 1, 1); i += 2; continue }
          if (c == "\"") break
          v = v c; i++
        }
        i++
        if (kind[depth] == "{" && expectKey[depth]) key[depth] = v
        else emit(v)
      } else if (c ~ /[-0-9a-z.]/) {
        v = ""
        while (i <= n && substr(s, i, 1) ~ /[-+0-9a-zA-Z.]/) { v = v substr(s, i, 1); i++ }
        emit(v)
      } else {
        i++
      }
    }
  }
  function emit(v,    p, d) {
    p = ""
    for (d = 1; d <= depth; d++) p = p (d > 1 ? "." : "") (kind[d] == "[" ? idx[d] : key[d])
    print p "\t" v
  }' "$1"
}

# Test patterns, one per camera so that cells can be told apart.
PATTERNS=(testsrc2 smptebars testsrc rgbtestsrc smptehdbars yuvtestsrc)

make_clip() { # out size seconds pattern [rate]
  local out=$1 rate=${5:-$RATE} tmp
  tmp="$(dirname "$out")/.partial-$(basename "$out")"
  ffmpeg -nostdin -y -loglevel error -f lavfi -i "$4=size=$2:rate=$rate" -t "$3" -c:v libx264 -preset ultrafast \
    -g "$GOP" -pix_fmt yuv420p -movflags +faststart -f mp4 "$tmp"
  mv "$tmp" "$out"
}

# Clips still missing, made in parallel once devices.json is written.
# shellcheck source=tools/demo/job-pool.sh
. "$(dirname "$0")/job-pool.sh"
CLIPS=()
declare -A QUEUED=()
queue_clip() { # out size seconds pattern [rate]
  [ -s "$1" ] || [ -n "${QUEUED[$1]:-}" ] || { QUEUED[$1]=1; CLIPS+=("$1|$2|$3|$4|${5:-$RATE}"); }
}

# The camera fields the devices file needs, one tab-separated row per camera in scenario order ("-" for
# a field the camera lacks or leaves empty: read would merge empty columns).
camera_rows() {
  printf '%s\n' "$PATHS" | awk -F '\t' '
    function field(i, k) { return ((i SUBSEP k) in v) && v[i, k] != "" ? v[i, k] : "-" }
    match($1, /^cameras\.[0-9]+\./) {
      i = substr($1, 9, RLENGTH - 9) + 0; k = substr($1, RLENGTH + 1)
      if (!((i SUBSEP k) in v)) v[i, k] = $2
      if (i + 1 > n) n = i + 1
    }
    END {
      for (i = 0; i < n; i++)
        print field(i, "serial") "\t" field(i, "account.username") "\t" field(i, "account.password") "\t" \
              field(i, "info.ethernet.ip_addr") "\t" field(i, "device.sdk") "\t" field(i, "device.login_refused")
    }'
}

# The demo's motion events, one "serial<TAB>yyyy-mm-dd<TAB>hh:mm:ss" row each, as the service places
# them: each gets a recording on its camera around it, so its clip plays.
moment_rows() {
  "$SERVICE" --scenario "$SCENARIO" --start-time "$START" --list-moments
}

# The recordings of one camera's events, each a JSON object line preceded by a comma: from 2 s before
# the event for the length of the recording clip.
moment_recordings() { # serial name
  local mserial date time
  while IFS=$'\t' read -r mserial date time; do
    [ "$mserial" = "$1" ] || continue
    [[ "$date" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ && "$time" =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || continue
    printf ',\n      { "file": "%s-m%s.h264", "begin": "%s", "end": "%s", "type": 2, "media": "%s-rec%s.mp4" }' \
      "$2" "$(date -d "$date $time" +%Y%m%d%H%M%S)" \
      "$(date -d "$date $time 2 seconds ago" '+%F %T')" \
      "$(date -d "$date $time $((RECORDING_SECONDS - 2)) seconds" '+%F %T')" "$2" "$CAMERA_RECORD_RATE"
  done <<< "$MOMENT_ROWS"
}

json_text() { # a JSON string literal of $1
  local v=${1//\\/\\\\}
  printf '"%s"' "${v//\"/\\\"}"
}

# Serial names become file names: keep them to a safe alphabet.
safe_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9_-' '_' | cut -c1-64; }

mkdir -p "$OUT"
PATHS=$(json_paths "$SCENARIO")
MOMENT_ROWS=$(moment_rows) || die "the service could not list the events of $SCENARIO"
TODAY=$(date -d "@$START" +%F)
REC_END=$(printf '%02d' "$RECORDING_SECONDS")
DEVICES="$OUT/devices.json"
TMP_DEVICES="$OUT/.partial-devices.json"

index=0
first=1
{
  echo '{ "devices": ['
  # One row per camera: serial, user, password, LAN address, device.sdk, device.login_refused.
  while IFS=$'\t' read -r serial user password lan sdk refused; do
    [ -n "$serial" ] || continue
    # A camera the scenario reaches only through relay links has no device to log in to.
    [ "$sdk" != "false" ] || continue
    [ "$refused" = "true" ] || refused=false
    [ "$user" != "-" ] || user=""
    [ "$password" != "-" ] || password=""
    [ "$lan" != "-" ] || lan=""
    name=$(safe_name "$serial")
    pattern=${PATTERNS[$((index % ${#PATTERNS[@]}))]}
    index=$((index + 1))
    echo "make-media: $serial" >&2
    queue_clip "$OUT/$name-main.mp4" "$MAIN_SIZE" "$LIVE_SECONDS" "$pattern"
    queue_clip "$OUT/$name-sub.mp4" "$SUB_SIZE" "$LIVE_SECONDS" "$pattern"
    # Recordings kept on the camera run at the frame rate the client assumes when it rewraps a
    # downloaded one into MP4.
    queue_clip "$OUT/$name-rec$CAMERA_RECORD_RATE.mp4" "$MAIN_SIZE" "$RECORDING_SECONDS" "$pattern" "$CAMERA_RECORD_RATE"
    hash=$(printf '%s' "$password" | sha256sum | cut -d' ' -f1)

    [ $first -eq 1 ] || echo ','
    first=0
    cat <<EOF
  { "serial": $(json_text "$serial"),
    "lan_address": $(json_text "$lan"),
    "port": $DEVICE_PORT,
    "account": { "user": $(json_text "$user"), "password_sha256": "$hash" },
    "media": { "main": "$name-main.mp4", "sub": "$name-sub.mp4" },
    "recordings": [
      { "file": "$name-0800.h264", "begin": "$TODAY 08:00:00", "end": "$TODAY 08:00:$REC_END", "type": 0, "media": "$name-rec$CAMERA_RECORD_RATE.mp4" },
      { "file": "$name-1101.h264", "begin": "$TODAY 11:01:00", "end": "$TODAY 11:01:$REC_END", "type": 0, "media": "$name-rec$CAMERA_RECORD_RATE.mp4" },
      { "file": "$name-1105.h264", "begin": "$TODAY 11:05:00", "end": "$TODAY 11:05:$REC_END", "type": 0, "media": "$name-rec$CAMERA_RECORD_RATE.mp4" },
      { "file": "$name-1230.h264", "begin": "$TODAY 12:30:00", "end": "$TODAY 12:30:$REC_END", "type": 0, "media": "$name-rec$CAMERA_RECORD_RATE.mp4" },
      { "file": "$name-0915.h264", "begin": "$TODAY 09:15:00", "end": "$TODAY 09:15:$REC_END", "type": 2, "media": "$name-rec$CAMERA_RECORD_RATE.mp4" }$(moment_recordings "$serial" "$name")
    ],
    "behaviour": { "login_delay_ms": 50, "lan_login_refused": $refused, "cloud_login_refused": $refused, "drop_after_ms": 0 } }
EOF
  done < <(camera_rows)
  echo '] }'
} > "$TMP_DEVICES"

pool_start make-media "${#CLIPS[@]}"
for clip in "${CLIPS[@]}"; do
  IFS='|' read -r out size seconds pattern rate <<< "$clip"
  pool_run "$(basename "$out")" make_clip "$out" "$size" "$seconds" "$pattern" "$rate"
done
pool_finish || die "some clips could not be made"
mv "$TMP_DEVICES" "$DEVICES"
echo "make-media: $index cameras in $DEVICES" >&2
