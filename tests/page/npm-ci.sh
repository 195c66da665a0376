#!/usr/bin/env bash
# Installs the page tests' npm packages from the lock file into the given build folder; does
# nothing when that folder already holds exactly this lock file's install.
set -euo pipefail
dir=$1
cd "$dir"
stamp=node_modules/.velmora-package-lock.json
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then
  echo "npm-ci: node_modules is up to date"
  exit 0
fi
export HOME="$dir/home" npm_config_cache="$dir/npm-cache" npm_config_update_notifier=false PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
mkdir -p "$HOME"
# No install scripts run, and no browser is ever downloaded: the tests use Debian's Chromium.
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
cp package-lock.json "$stamp"
