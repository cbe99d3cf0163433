#!/usr/bin/env bash
# Starts the client from the build tree. Once the local service exists it is started first on
# 127.0.0.1 and the client is pointed at it.
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/../.."
exec "$BUILD/bin/eklvcamera"
