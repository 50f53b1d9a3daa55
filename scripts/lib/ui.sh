# Shared by scripts/install-deps and scripts/build: the web UI needs a
# Node.js that Vite 7 runs on (20.19+ or 22.12+) and its npm packages
# installed from ui/package-lock.json.

ui_dir() { echo "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/ui"; }

# True when a Node.js that can build and test the UI is on the PATH.
ui_node_ok() {
  command -v node >/dev/null 2>&1 || return 1
  node -e '
    const [major, minor] = process.versions.node.split(".").map(Number);
    process.exit((major === 20 && minor >= 19) || (major === 22 && minor >= 12) || major > 22 ? 0 : 1);
  '
}

# Installs ui/node_modules with `npm ci` unless they match the lock file.
ui_npm_ci() {
  local dir stamp want
  dir="$(ui_dir)"
  stamp="$dir/node_modules/.kv-lock-sha256"
  want="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return 0; fi
  echo "ui: npm ci (ui/package-lock.json)"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$want" > "$stamp"
}
