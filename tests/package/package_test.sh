#!/usr/bin/env bash
# The Debian package, as a user gets it: built with CPack, checked by lintian (no errors),
# unpacked into a scratch root with dpkg-deb -x, and run from there: orvanta-cli --help, the
# terminal's start gate, and a login of orvanta-cli against the packaged orvanta-sim that
# writes nothing into the installed tree. Without "Distribution.dst" the client names every
# place it looked in.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail

BUILD="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
SIM_PID=""
cleanup() {
    if [ -n "$SIM_PID" ] && kill -0 "$SIM_PID" 2>/dev/null; then
        kill "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# 1. The package.
(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log" >&2; fail "cpack could not build the package"; }
DEB="$(ls "$WORK"/pkg/orvanta_*.deb | head -n 1)"
[ -f "$DEB" ] || fail "no .deb in $WORK/pkg"
echo "package: $(basename "$DEB")"

# 2. Its control data: the libraries the programs link and the platform plugins.
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
echo "Depends: $DEPENDS"
for dep in libqt6core6 libqt6widgets6 libqt6network6 libsqlite3-0 zlib1g qt6-qpa-plugins; do
    case "$DEPENDS" in
    *"$dep"*) ;;
    *) fail "Depends lacks $dep" ;;
    esac
done

# 3. lintian: no errors (warnings are reported, not fatal).
if command -v lintian >/dev/null 2>&1; then
    lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1 || true
    cat "$WORK/lintian.log"
    if grep -q '^E: ' "$WORK/lintian.log"; then
        fail "lintian reports errors"
    fi
else
    fail "lintian is not installed (scripts/setup installs it)"
fi

# 4. Unpacked into a scratch root; the tree is made read-only, as a system folder is for a user.
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
for f in usr/bin/orvanta usr/bin/orvanta-cli usr/bin/orvanta-sim usr/bin/orv-formula \
    usr/share/orvanta/Distribution.dst usr/share/orvanta/Simplified.lng \
    usr/share/orvanta/orv.ico usr/share/orvanta/confirm.rtf usr/share/orvanta/sim/demo.json \
    usr/share/applications/orvanta.desktop usr/share/icons/hicolor/48x48/apps/orvanta.png \
    usr/share/icons/hicolor/scalable/apps/orvanta.svg; do
    [ -e "$ROOT/$f" ] || fail "the package lacks /$f"
done
grep -q '^Exec=orvanta -ZODOR$' "$ROOT/usr/share/applications/orvanta.desktop" ||
    fail "the desktop entry does not start the terminal with its start switch"
find "$ROOT" -exec touch -d '2001-01-01' {} +
LISTING_BEFORE="$(cd "$ROOT" && find . -printf '%p %s %T@\n' | sort)"

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_CACHE_HOME="$WORK/home/cache"
mkdir -p "$HOME"
export QT_QPA_PLATFORM=offscreen
BIN="$ROOT/usr/bin"

# 5. The programs from the scratch root.
"$BIN/orvanta-cli" --help >"$WORK/help.txt" || fail "orvanta-cli --help failed"
grep -q "usage: orvanta-cli" "$WORK/help.txt" || fail "orvanta-cli --help printed no usage"
set +e
"$BIN/orvanta" >"$WORK/gate.out" 2>&1
GATE=$?
set -e
[ "$GATE" -eq 0 ] || fail "orvanta without its start switch ended with $GATE, not 0"
[ ! -s "$WORK/gate.out" ] || fail "orvanta without its start switch said: $(cat "$WORK/gate.out")"

# 6. A login against the packaged simulator with its packaged demo seed.
"$BIN/orvanta-sim" --db "$WORK/sim.db" --seed "$ROOT/usr/share/orvanta/sim/demo.json" \
    --bind 127.0.0.1 --trade-port 0 --quote-port 0 --data-port 0 --control-port 0 \
    >"$WORK/sim.out" 2>"$WORK/sim.err" &
SIM_PID=$!
for _ in $(seq 1 100); do
    [ -s "$WORK/sim.out" ] && break
    sleep 0.1
done
PORTS="$(head -n 1 "$WORK/sim.out")"
[ -n "$PORTS" ] || fail "orvanta-sim printed no ports: $(cat "$WORK/sim.err")"
port_of() { sed -n "s/.*\"$1\": *\([0-9]*\).*/\1/p" <<<"$PORTS"; }
TRADE="$(port_of trade)"
QUOTE="$(port_of quote)"
set +e
echo demo123 | timeout 60 "$BIN/orvanta-cli" --host 127.0.0.1 --port "$TRADE" \
    --tick-port "$QUOTE" --user DEMO1 --type practice login >"$WORK/login.out" 2>&1
LOGIN=$?
set -e
[ "$LOGIN" -eq 0 ] || fail "login from the package ended with $LOGIN: $(cat "$WORK/login.out")"
grep -q '"account"' "$WORK/login.out" || fail "the login printed no account"
[ -f "$XDG_CONFIG_HOME/orvanta/user.cfg" ] ||
    fail "user.cfg was not written to the user's configuration folder"

LISTING_AFTER="$(cd "$ROOT" && find . -printf '%p %s %T@\n' | sort)"
if [ "$LISTING_BEFORE" != "$LISTING_AFTER" ]; then
    diff <(echo "$LISTING_BEFORE") <(echo "$LISTING_AFTER") >&2 || true
    fail "running the programs changed the installed tree"
fi

# 7. Without the distribution file the client says which file and where it looked.
rm "$ROOT/usr/share/orvanta/Distribution.dst"
set +e
echo demo123 | "$BIN/orvanta-cli" --user DEMO1 login >"$WORK/missing.out" 2>&1
MISSING=$?
set -e
[ "$MISSING" -eq 1 ] || fail "a missing Distribution.dst ended with $MISSING, not 1"
for where in "$ROOT/usr/bin/Distribution.dst" "$ROOT/usr/share/orvanta/Distribution.dst"; do
    grep -qF "$where" "$WORK/missing.out" ||
        fail "the message does not name $where: $(cat "$WORK/missing.out")"
done

echo "package test passed"
