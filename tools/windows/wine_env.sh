# Sourced by the Windows scripts: a Wine prefix of the build's own (made once, on first use), no
# Wine debug chatter, no offer to install Mono or Gecko, and one persistent wineserver so that each
# program starts in a fraction of a second instead of paying Wine's start-up every time.
#   wine_start BUILD_DIR    wine_stop
wine_start() {
  export WINEPREFIX=$(cd "$1" && pwd)/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing a Wine prefix in $WINEPREFIX (once)"
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
  fi
  # Persistent for a minute after the last program, in case wine_stop is never reached.
  wineserver --persistent=60
}

wine_stop() {
  wineserver --kill 2>/dev/null || true
}
