#!/usr/bin/env bash
# The demo: makes the media the demo scenario names (once, with ffmpeg, in parallel) and the simulated
# cameras of the scenario (make-media.sh), starts the local service on 127.0.0.1 over HTTPS with a CA
# written into the build tree, then the client pointed at both. The service stops when the client exits.
set -euo pipefail
BUILD=${1:-build}
shift || true
cd "$(dirname "$0")/../.."

SERVICE_BIN="$BUILD/bin/eklv-fake-service"
CLIENT_BIN="$BUILD/bin/eklvcamera"
SCENARIO=tools/demo/scenario.json
DEMO="$BUILD/demo"
MEDIA="$DEMO/media"
DEVICES_DIR="$DEMO/devices"
PORTS="$DEMO/ports"
CA="$DEMO/ca.pem"
# Seconds the service may take to listen.
START_WAIT=20

die() { echo "run-demo: $*" >&2; exit 1; }

[ -x "$SERVICE_BIN" ] || die "$SERVICE_BIN is missing; build first"
[ -x "$CLIENT_BIN" ] || die "$CLIENT_BIN is missing; build first"
command -v ffmpeg >/dev/null || die "ffmpeg is missing (tools/install-deps.sh installs it)"

# Test pictures, one pattern per file so that cameras and clips can be told apart.
SOURCES=(testsrc2 testsrc smptebars rgbtestsrc smptehdbars yuvtestsrc)
# Clip lengths in seconds. A relay stream is one MPEG-TS file that the service relays live, one pass of
# it per segment of a playlist without an end; cloud recordings are 10 seconds long in the scenario.
RELAY_SECONDS=10
RECORDING_SECONDS=10
# H.264 for every clip: the fastest preset, a key frame a second (players start and seek on them).
H264=(-c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p)

make_media() {
  local name=$1 index=$2 out="$MEDIA/$1" tmp size src
  src=${SOURCES[$((index % ${#SOURCES[@]}))]}
  size=640x360
  case "$name" in *_hd.*|recordings/*) size=1280x720 ;; esac
  tmp="$(dirname "$out")/.partial-$(basename "$out")"
  local input=(-f lavfi -i "$src=size=$size:rate=25")
  case "$name" in
    *.ts)  ffmpeg -nostdin -y -loglevel error "${input[@]}" -t "$RELAY_SECONDS" "${H264[@]}" -f mpegts "$tmp" ;;
    *.mp4) ffmpeg -nostdin -y -loglevel error "${input[@]}" -t "$RECORDING_SECONDS" "${H264[@]}" \
             -movflags +faststart -f mp4 "$tmp" ;;
    *.jpg|*.jpeg) ffmpeg -nostdin -y -loglevel error "${input[@]}" -frames:v 1 -q:v 3 -f image2 "$tmp" ;;
    *.png) ffmpeg -nostdin -y -loglevel error "${input[@]}" -frames:v 1 -f image2 "$tmp" ;;
    *) echo "run-demo: no recipe for $name, skipped" >&2; return 0 ;;
  esac
  mv "$tmp" "$out"
}

# The files still missing, made in parallel (one ffmpeg per core), and alongside them the simulated
# cameras (make-media.sh, which keeps the clips it has and rewrites the devices file).
# shellcheck source=tools/demo/job-pool.sh
. tools/demo/job-pool.sh
# One instant for the service and the simulated cameras: the demo's events of today lie before it, and
# each camera keeps a recording at the time the service gives its event.
export EKLV_DEMO_START=${EKLV_DEMO_START:-$(date +%s)}
export EKLV_FAKE_SERVICE="$SERVICE_BIN"
mkdir -p "$MEDIA"
mapfile -t NAMES < <("$SERVICE_BIN" --scenario "$SCENARIO" --list-media)
todo=()
for index in "${!NAMES[@]}"; do
  [ -s "$MEDIA/${NAMES[$index]}" ] || todo+=("$index")
done
pool_start run-demo "$((${#todo[@]} + 1))"
pool_run "simulated cameras" bash tools/demo/make-media.sh "$DEVICES_DIR" "$SCENARIO"
for index in "${todo[@]}"; do
  mkdir -p "$(dirname "$MEDIA/${NAMES[$index]}")"
  pool_run "${NAMES[$index]}" make_media "${NAMES[$index]}" "$index"
done
pool_finish || die "the demo media could not be made"

rm -f "$PORTS" "$CA"
"$SERVICE_BIN" --scenario "$SCENARIO" --media "$MEDIA" --https-port "${EKLV_DEMO_PORT:-0}" \
  --start-time "$EKLV_DEMO_START" --ca-out "$CA" --port-file "$PORTS" &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT

for _ in $(seq $((START_WAIT * 10))); do
  [ -s "$PORTS" ] && break
  kill -0 "$SERVICE_PID" 2>/dev/null || die "the local service did not start"
  sleep 0.1
done
PORT=$(sed -n 's/^https=//p' "$PORTS" 2>/dev/null || true)
[ -n "$PORT" ] || die "the local service did not report its port"

echo
echo "Demo sign-in (the local service at https://127.0.0.1:$PORT/):"
"$SERVICE_BIN" --scenario "$SCENARIO" --list-users | sed 's/^/  /'
echo

export EKLV_BASE_URL="https://127.0.0.1:$PORT/"
# No probe setting: the connectivity check asks the service at EKLV_BASE_URL.
export EKLV_CA_CERTIFICATES="$(cd "$DEMO" && pwd)/$(basename "$CA")"
export EKLV_DEVICES="$(cd "$DEVICES_DIR" && pwd)/devices.json"
"$CLIENT_BIN" "$@"
