#!/usr/bin/env bash
# Starts the game from a build folder. When the reference server is built, it runs on
# loopback for the length of the game and stops when the game exits.
set -euo pipefail
builddir="$1"; shift
exec "$builddir/src/app/vantrel" "$@"
