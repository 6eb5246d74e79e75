#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
set -euo pipefail

packages=(cmake make g++ libgtest-dev libbenchmark-dev libcli11-dev libtomlplusplus-dev
          nlohmann-json3-dev libhdf5-dev libboost-math-dev libboost-dev tidy python3-jsonschema
          libxml2-utils hdf5-tools python3-h5py pybind11-dev python3-dev python3-numpy python3-pytest
          python3-matplotlib
          python3-setuptools python3-pip chromium python3-websocket librsvg2-bin "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
