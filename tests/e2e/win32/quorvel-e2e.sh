#!/usr/bin/env bash
# Quorvel.exe end to end under Wine, on the X server scripts/wine-test gives CTest (with the build
# folder's WINEPREFIX, HOME, DISPLAY and a running Wine server):
#
#   quorvel-e2e.sh window LANG PROGRAM WINDOW_TEXTS PROVIDERS WORK
#     The program started under LANG; its window found by its title with xdotool; its captions
#     read from its windows by window_texts.exe (the texts its windows hold, and what the window
#     layer tells a screen reader through Active Accessibility; not pixels) and compared with the
#     language's; each provider button found by its caption and clicked with
#     xdotool, "등록Ok!" seen each time, a screenshot of the window kept in WORK
#     (quorvel-<LANG>.png); 닫기 clicked and exit code 0. Then the five SearchScopes\{GUID} keys
#     read back with reg export and iconv and compared value for value and type for type with
#     the provider table PROVIDERS.
#   quorvel-e2e.sh command-line PROGRAM PROVIDERS WORK
#     Quorvel.exe with options, through pipes and in a console (cmd in a terminal), with their
#     output and exit codes: --register google (its key alone), in Korean and English; a wrong
#     name (exit code 2, nothing written); --register all and the same comparison; --list;
#     --version; --unregister all removes the five keys.
#
# Both start from an empty SearchScopes key and leave HKCU\SOFTWARE\Microsoft\Internet
# Explorer\SearchScopes as they found it: exported before and imported again at the end, or
# deleted from the first key of its path that was missing.
set -euo pipefail

readonly scopes='HKEY_CURRENT_USER\SOFTWARE\Microsoft\Internet Explorer\SearchScopes'
readonly title='Quorvel 0.9.1'
readonly providers_in_order='google naver daum yahoo bing'
program_pid=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Wine with nothing on standard input; its own complaints dropped.
run_wine() { wine "$@" </dev/null 2>/dev/null; }

key_exists() { run_wine reg query "$1" >/dev/null; }

# The program under a language: the locale's other variables removed, so LANG decides.
program_env() {
  env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG="$1" "${@:2}"
}

# ---- the search scopes as they were ----

saved_scopes=""
missing_key=""
save_scopes() {
  if key_exists "$scopes"; then
    saved_scopes="$work/scopes-before.reg"
    run_wine reg export "$scopes" "Z:$saved_scopes" /y >/dev/null || fail "cannot export $scopes"
  else
    local k
    for k in 'HKEY_CURRENT_USER\SOFTWARE\Microsoft\Internet Explorer' "$scopes"; do
      if ! key_exists "$k"; then
        missing_key=$k
        break
      fi
    done
  fi
  run_wine reg delete "$scopes" /f >/dev/null || true
}

restore_scopes() {
  if [ -n "$saved_scopes" ]; then
    run_wine reg delete "$scopes" /f >/dev/null || true
    run_wine reg import "Z:$saved_scopes" >/dev/null || echo "cannot restore $scopes" >&2
  elif [ -n "$missing_key" ]; then
    run_wine reg delete "$missing_key" /f >/dev/null || true
  fi
}

# ---- the provider table and what reg export shows ----

# The provider's key (its GUID) in the table.
key_of() {
  awk -v want="$1.key" '
    { eq = index($0, "="); if (!eq) next
      name = substr($0, 1, eq - 1); gsub(/^[ \t]+|[ \t]+$/, "", name)
      value = substr($0, eq + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
      if (name == want && value != "") found = value }
    END { print found }' "$providers"
}

# What a registration writes under each of the five providers' keys, as reg export shows it, one
# "[{GUID}] line" each, sorted: the ten value names in the table's order of the registration,
# the three numbers as REG_DWORD (C atol, 32 bits), the others as REG_SZ, DisplayName falling back
# to the identifier.
expected_scopes() {
  awk -v ids="$providers_in_order" '
    function trim(s) { gsub(/^[ \t\r\n]+|[ \t\r\n]+$/, "", s); return s }
    function dword(s,   negative, n, d, out, i) {
      sub(/^[ \t\r\n\f\v]+/, "", s)
      negative = substr(s, 1, 1) == "-"
      if (substr(s, 1, 1) == "-" || substr(s, 1, 1) == "+") s = substr(s, 2)
      n = 0
      while (s != "" && index("0123456789", substr(s, 1, 1)) > 0) {
        n = (n * 10 + substr(s, 1, 1)) % 4294967296
        s = substr(s, 2)
      }
      if (negative) n = (4294967296 - n) % 4294967296
      out = ""
      for (i = 0; i < 8; i++) { d = n % 16; out = substr("0123456789abcdef", d + 1, 1) out; n = int(n / 16) }
      return out
    }
    /^[ \t]*#/ { next }
    { eq = index($0, "="); if (!eq) next
      name = trim(substr($0, 1, eq - 1)); value = trim(substr($0, eq + 1))
      if (name != "" && value != "") table[name] = value }
    END {
      split(ids, id, " ")
      n = split("DisplayName URL ShowSearchSuggestions SuggestionsURL OSDFileURL FaviconURL " \
                "Codepage SortIndex SuggestionsURL_JSON FaviconURLFallback", names, " ")
      for (p = 1; p <= 5; p++) {
        key = table[id[p] ".key"]
        if (key == "") continue
        for (i = 1; i <= n; i++) {
          v = table[id[p] "." names[i]]
          if (names[i] == "DisplayName" && v == "") v = id[p]
          if (v == "") continue
          if (names[i] ~ /^(ShowSearchSuggestions|Codepage|SortIndex)$/) {
            print "[" key "] \"" names[i] "\"=dword:" dword(v)
          } else {
            gsub(/\\/, "\\\\", v); gsub(/"/, "\\\"", v)
            print "[" key "] \"" names[i] "\"=\"" v "\""
          }
        }
      }
    }' "$providers" | LC_ALL=C sort
}

# Everything reg export shows below the search-scopes key, as "[subkey] line" and "[subkey]" for
# each key, sorted; only the keys of the provider table's five providers.
actual_scopes() {
  local file="$work/scopes-after.reg" keys
  run_wine reg export "$scopes" "Z:$file" /y >/dev/null || fail "reg export $scopes failed"
  [ "$(head -c 2 "$file" | od -An -tx1 | tr -d ' \n')" = fffe ] ||
    fail "reg export wrote no UTF-16LE byte-order mark"
  keys=$(for p in $providers_in_order; do key_of "$p"; done)
  iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//' |
    awk -v prefix="[$scopes\\" -v keys="$keys" '
      BEGIN { n = split(keys, k, "\n"); for (i = 1; i <= n; i++) wanted[k[i]] = 1 }
      /^\[/ { section = ""
              if (index($0, prefix) == 1) {
                section = substr($0, length(prefix) + 1); sub(/\]$/, "", section)
                top = section; sub(/\\.*/, "", top)
                if (!(top in wanted)) section = ""
                else if (section != top) print "[" section "]"  # a key below: none is written
              }
              next }
      section != "" && $0 != "" { print "[" section "] " $0 }' | LC_ALL=C sort
}

check_scopes() {
  local expected actual
  expected=$(expected_scopes)
  actual=$(actual_scopes)
  [ "$(printf '%s\n' "$expected" | grep -c .)" -ge 5 ] || fail "the provider table gave no values"
  if [ "$expected" != "$actual" ]; then
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2 || true
    fail "the search scopes differ from the provider table (< table, > registry)"
  fi
  echo "the five SearchScopes keys hold the table's values and types ($(printf '%s\n' "$actual" | wc -l) values)"
}

# ---- the window ----

# The windows of the program's form (window_texts.exe, with --accessible what a screen reader
# reads of each, role texts in English), carriage returns of the lines dropped.
window_texts() {
  env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 wine "$texts_helper" "$@" "$title" </dev/null \
    2>/dev/null | tr -d '\r'
}

# True when the listing $1 shows a window whose text is $2, read by a screen reader as the role
# $3 and the name $4.
reads_as() {
  KW_TEXT=$2 KW_ROLE=$3 KW_NAME=$4 awk -F'\t' '$1 == 1 && $7 == ENVIRON["KW_TEXT"] &&
      $8 == ENVIRON["KW_ROLE"] && $9 == ENVIRON["KW_NAME"] { found = 1 } END { exit !found }' <<<"$1"
}

# The middle of the shown window whose text is $2 in the listing $1, as "x y"; nothing if none.
# (The text reaches awk through the environment: -v would turn its \r and \n into the characters.)
middle_of() {
  KW_TEXT=$2 awk -F'\t' '$1 == 1 && $7 == ENVIRON["KW_TEXT"] {
    print int($2 + $4 / 2), int($3 + $5 / 2); exit }' <<<"$1"
}

# True when the listing $1 shows a window whose text is $2, or begins with it when $3 is "start".
shows_text() {
  KW_TEXT=$2 KW_HOW=${3:-exact} awk -F'\t' '$1 == 1 && ($7 == ENVIRON["KW_TEXT"] ||
      (ENVIRON["KW_HOW"] == "start" && index($7, ENVIRON["KW_TEXT"]) == 1)) { found = 1 }
    END { exit !found }' <<<"$1"
}

click_at() { xdotool mousemove "$1" "$2" click 1 >/dev/null; }

window_run() {
  local lang=$1 listing i
  local -a ids buttons names captions
  read -r -a ids <<<"$providers_in_order"
  if [ "$lang" = ko_KR.UTF-8 ]; then
    buttons=("구  글" "네이버" "다  음" "야  후" "  빙  ")
    names=("구글" "네이버" "다음" "야후" "빙")  # what a screen reader says: no layout blanks
    captions=("원하는 검색공급자를 클릭하여 추가할 수 있습니다.\\r\\n\\r\\n추가된 검색공급자를 확인하려면 IE를 종료후 재실행해주세요."
              "사용 방법 및 문의는 여길 클릭하세요." "닫기")
    home_start="만든이 KW - "
  else
    buttons=("Google" "Naver" "Daum" "Yahoo" "Bing")
    names=("${buttons[@]}")
    captions=("You can add it by clicking on the desired search provider.\\n\\nIf you want to see search provider in IE, please re-run after quit IE."
              "How to use and inquires, please click here." "닫기")
    home_start="Made by KW - "
  fi

  # A window of that title already there (another run's) would take the clicks.
  local window="" deadline=$((SECONDS + 30))
  while xdotool search --name "^Quorvel 0\\.9\\.1\$" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "a window titled '$title' is open before the start"
    sleep 0.2
  done
  # Started directly (env executes Wine in its own process), so that the process is the one to end.
  env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG="$lang" wine "$program" \
    </dev/null >"$work/program-$lang.log" 2>&1 &
  program_pid=$!

  deadline=$((SECONDS + 60))
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name "^Quorvel 0\\.9\\.1\$" 2>/dev/null | head -n1) || true
    [ -n "$window" ] || sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled '$title' appeared"
  echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

  # Its captions, as its windows hold them and as the window layer gives them to a screen reader
  # (asked from this process: the program answers with its own accessible objects).
  listing=$(window_texts --accessible)
  printf '%s\n' "$listing"
  local c
  for c in "${buttons[@]}" "${captions[@]}"; do
    shows_text "$listing" "$c" || fail "no shown window has the caption '$c' under $lang"
  done
  for i in 0 1 2 3 4; do
    reads_as "$listing" "${buttons[$i]}" "push button" "${names[$i]}" ||
      fail "a screen reader does not read '${buttons[$i]}' as the push button '${names[$i]}'"
  done
  reads_as "$listing" "${captions[1]}" link "${captions[1]}" ||
    fail "a screen reader does not read '${captions[1]}' as a link"
  reads_as "$listing" 닫기 "push button" 닫기 || fail "a screen reader does not read 닫기"
  # The help link leads to the page beside the program (its description is the address).
  local help
  help="file:///$(winepath -w "$program" 2>/dev/null | sed -e 's|\\|/|g' -e 's|/[^/]*$|/help.html|' \
    -e 's| |%20|g')"
  KW_TEXT=${captions[1]} KW_HELP=$help awk -F'\t' '$7 == ENVIRON["KW_TEXT"] &&
      $10 == ENVIRON["KW_HELP"] { found = 1 } END { exit !found }' <<<"$listing" ||
    fail "the help link does not lead to $help"
  echo "the help link leads to $help"
  shows_text "$listing" "$home_start" start ||
    fail "the home-page link does not begin with '$home_start'"
  shows_text "$listing" "등록Ok!" && fail "the status message shows before any click"

  # Each provider button, found by its caption.
  local at key status
  for i in 0 1 2 3 4; do
    at=$(middle_of "$listing" "${buttons[$i]}")
    [ -n "$at" ] || fail "no button '${buttons[$i]}'"
    click_at $at
    status=""
    deadline=$((SECONDS + 10))
    while [ -z "$status" ] && [ $SECONDS -lt $deadline ]; do
      status=$(window_texts | awk -F'\t' '$1 == 1 && $7 == "등록Ok!"')
    done
    [ -n "$status" ] || fail "no 등록Ok! after the click on '${buttons[$i]}'"
    key=$(key_of "${ids[$i]}")
    deadline=$((SECONDS + 30))
    until key_exists "$scopes\\$key"; do
      [ $SECONDS -lt $deadline ] || fail "the click on '${buttons[$i]}' wrote no key $key"
      sleep 0.1
    done
    echo "clicked '${buttons[$i]}' at $at: 등록Ok!, $key written"
  done

  # The window as it looks now, the last message showing.
  local form shot="$work/quorvel-$lang.png"
  form=$(head -n1 <<<"$listing")
  import -window root -crop "$(cut -f4 <<<"$form")x$(cut -f5 <<<"$form")+$(cut -f2 <<<"$form")+$(cut -f3 <<<"$form")" \
    +repage "$shot" || fail "no screenshot"
  echo "screenshot: $shot"

  at=$(middle_of "$listing" "닫기")
  [ -n "$at" ] || fail "no 닫기 button"
  click_at $at
  deadline=$((SECONDS + 60))
  while kill -0 "$program_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "닫기 did not end the program"
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "the program ended with exit code $code"
  echo "닫기 closed the window; exit code 0"
  check_scopes
}

# ---- the command line ----

# What a console shows of the program run with the options $2...: cmd in a terminal (script)
# runs it and then prints "exit <its exit code>" as the last line; the console's control
# sequences removed, carriage returns dropped, blanks squeezed. The options hold no blanks.
in_console() {
  local lang=$1
  shift
  KW_PROGRAM=$windows_program KW_OPTIONS="$*" program_env "$lang" \
    script -qec 'wine cmd /c "$KW_PROGRAM" $KW_OPTIONS; echo "exit $?"' /dev/null \
    </dev/null 2>/dev/null |
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1b\][^\x07]*\x07//g' | tr -d '\r' | tr -s ' '
}

# The program through pipes under C.UTF-8: standard output, then "exit <code>"; standard error
# goes to the file $work/stderr.
piped() {
  local code=0 out
  out=$(program_env C.UTF-8 wine "$program" "$@" </dev/null 2>"$work/stderr" | tr -d '\r') ||
    code=$?
  if [ -n "$out" ]; then printf '%s\n' "$out"; fi
  echo "exit $code"
}

# Fails unless $1 (what ran) printed exactly $2.
expect_output() {
  printf '%s\n' "$2"
  [ "$2" = "$3" ] || {
    diff <(printf '%s\n' "$3") <(printf '%s\n' "$2") >&2 || true
    fail "$1 printed something else (< wanted, > printed)"
  }
}

list_lines() {  # state text, then the default line
  local p
  for p in $providers_in_order; do echo "$p $(key_of "$p") $1"; done
  echo "$2"
}

command_line_run() {
  local p out
  # One provider through a pipe: its key alone is written.
  out=$(piped --register google)
  expect_output "--register google through a pipe" "$out" \
    "$(printf 'Registered the search provider google.\nexit 0')"
  for p in $providers_in_order; do
    if [ "$p" = google ]; then
      key_exists "$scopes\\$(key_of "$p")" || fail "--register google wrote no key for google"
    else
      key_exists "$scopes\\$(key_of "$p")" && fail "--register google wrote a key for $p"
    fi
  done

  # The same in a Korean console, and a wrong name in an English one: nothing done, exit code 2.
  windows_program=$(winepath -w "$program" 2>/dev/null)
  out=$(in_console ko_KR.UTF-8 --register google)
  expect_output "--register google in a Korean console" "$out" \
    "$(printf 'google 검색 공급자를 등록했습니다.\nexit 0')"
  out=$(in_console C.UTF-8 --register nosuch)
  expect_output "--register nosuch in a console" "$out" \
    "$(printf "quorvel: unknown search provider 'nosuch'\nValid names: google, naver, daum, yahoo, bing, all\nTry 'quorvel --help' for more.\nexit 2")"
  out=$(piped --register nosuch)
  [ "$out" = "exit 2" ] || fail "--register nosuch through a pipe: '$out'"
  grep -q "unknown search provider 'nosuch'" "$work/stderr" ||
    fail "--register nosuch wrote no reason on standard error"

  # All five, checked value for value against the table, then listed.
  out=$(piped --register all)
  printf '%s\n' "$out"
  [ "${out##*$'\n'}" = "exit 0" ] || fail "--register all: ${out##*$'\n'}"
  check_scopes
  out=$(piped --list | tr -s ' ')
  expect_output "--list through a pipe" "$out" \
    "$(list_lines registered 'Default search provider: none'; echo 'exit 0')"
  out=$(in_console ko_KR.UTF-8 --list)
  expect_output "--list in a Korean console" "$out" \
    "$(list_lines 등록됨 '기본 검색 공급자: 없음'; echo 'exit 0')"
  out=$(in_console C.UTF-8 --version)
  expect_output "--version in a console" "$out" "$(printf 'Quorvel 0.9.1\nexit 0')"

  out=$(piped --unregister all)
  [ "${out##*$'\n'}" = "exit 0" ] || fail "--unregister all: ${out##*$'\n'}"
  for p in $providers_in_order; do
    key_exists "$scopes\\$(key_of "$p")" && fail "--unregister all left $p's key"
  done
  echo "--unregister all removed the five keys"
}

cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  restore_scopes
}

mode=${1:?usage: quorvel-e2e.sh window LANG PROGRAM WINDOW_TEXTS PROVIDERS WORK | command-line PROGRAM PROVIDERS WORK}
case "$mode" in
  window)
    lang=$2 program=$3 texts_helper=$4 providers=$5 work=$6
    mkdir -p "$work"
    trap cleanup EXIT
    save_scopes
    window_run "$lang"
    ;;
  command-line)
    program=$2 providers=$3 work=$4
    mkdir -p "$work"
    trap cleanup EXIT
    save_scopes
    command_line_run
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "PASS"
