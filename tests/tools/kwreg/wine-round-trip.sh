#!/usr/bin/env bash
# kwreg against Wine's registry editor, as a user carrying keys between the two would:
#   wine-round-trip.sh <kwreg program> <folder of the Wine prefix>
# What `kwreg export` writes of a key with every type, Korean names and data, default values and
# an empty key, `wine regedit /S` imports; what `wine regedit /E` then writes of the key,
# `kwreg import` takes into a fresh store, whose `kwreg export` is the editor's file byte for byte
# and whose `kwreg query /s` lists what the first store lists. (Wine's own `reg query` is no
# witness: it prints Korean as "?" and REG_QWORD data as "(null)".) Exit 77 (skipped) without Wine.
set -euo pipefail
kwreg=${1:?usage: wine-round-trip.sh <kwreg> <folder>}
base=${2:?usage: wine-round-trip.sh <kwreg> <folder>}
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine is not installed"
  exit 77
fi

export HOME="$base/wine-home" WINEPREFIX="$base/wine-prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
mkdir -p "$HOME"
scratch=$(mktemp -d)
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
fi
# The server first, with its streams on /dev/null, so that it holds no pipe of this script.
wineserver -p </dev/null >/dev/null 2>&1

key='HKCU\Software\KwKwregRoundTrip'
long=$(printf '%02x' $(seq 0 199))
first() { KWREG_HOME="$scratch/first" "$kwreg" "$@" >/dev/null; }
first add "$key" /ve /d '기본값' /f
first add "$key" /v '이름' /d '한글 값 "따옴표" \역슬래시' /f
first add "$key" /v Path /t REG_EXPAND_SZ /d '%SystemRoot%\한' /f
first add "$key" /v List /t REG_MULTI_SZ /d '가\0b\0' /f
first add "$key" /v Count /t REG_DWORD /d 4294967295 /f
first add "$key" /v Big /t REG_QWORD /d 0x0102030405060708 /f
first add "$key" /v Blob /t REG_BINARY /d "$long" /f
first add "$key" /v Nothing /t REG_NONE /f
first add "$key\\빈 키" /f
first add "$key\\Sub\\Deeper" /v Empty /d '' /f
first export "$key" "$scratch/ours.reg" /y

wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
wine regedit /S "Z:$scratch/ours.reg" </dev/null >/dev/null 2>&1
wine regedit /E "Z:$scratch/editor.reg" 'HKEY_CURRENT_USER\Software\KwKwregRoundTrip' \
  </dev/null >/dev/null 2>&1
wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true

second() { KWREG_HOME="$scratch/second" "$kwreg" "$@" >/dev/null; }
second import "$scratch/editor.reg"
second export "$key" "$scratch/again.reg" /y
if ! cmp "$scratch/editor.reg" "$scratch/again.reg"; then
  diff -u <(iconv -f UTF-16LE -t UTF-8 "$scratch/editor.reg") \
    <(iconv -f UTF-16LE -t UTF-8 "$scratch/again.reg") >&2 || true
  echo "kwreg import then export does not give back the editor's file" >&2
  exit 1
fi

# The values as kwreg lists them, each key's values in name order.
shown() {
  KWREG_HOME="$1" "$kwreg" query "$key" /s | tr -d '\r' |
    awk 'NF == 0 { next } /^HKEY_/ { key = $0; next } { print key "|" $0 }' | LC_ALL=C sort
}
shown "$scratch/first" >"$scratch/ours.txt"
shown "$scratch/second" >"$scratch/back.txt"
if ! diff -u "$scratch/ours.txt" "$scratch/back.txt"; then
  echo "the values that came back through Wine's registry differ" >&2
  exit 1
fi
count=$(wc -l <"$scratch/ours.txt")
[ "$count" -eq 10 ] || { echo "$count values listed, not the 10 written" >&2; exit 1; }
echo "kwreg and Wine's registry editor agree on all $count values"
