#!/usr/bin/env bash
# Sets up, builds and starts Quillop.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh native
cmake --preset linux
cmake --build --preset linux -j "$(nproc)"
echo "Built the searches and their tests; the window is not built yet, so there is no program to start."
