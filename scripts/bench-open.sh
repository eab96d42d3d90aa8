#!/usr/bin/env bash
# Opening a big packet end to end, Wrenmail against multimail (Debian's other maintained QWK
# reader), in the same run with the repetitions interleaved.
#
# Wrenmail: bench/qt_open_bench, the real main window on the real Qt host (offscreen), from
# the packet manager's OK to the first message shown with the lists filled; the build's
# pkunzip unpacks and the progress dialog loads. One process a repetition, a fresh home (so a
# fresh WORK) each time.
# multimail: started under tmux in a fresh home of its own; from the Enter that opens the
# packet in its packet list until its area list is on the screen, and on until the first
# letter is (two more Enters, each sent as soon as the screen before it is complete).
#
# Both get their own fresh copy of the same packet, written out to disk before the run.
# Afterwards one more run of each size measures pkunzip's peak memory and time (through a
# wrapper with /usr/bin/time) and unzip's alone, as multimail starts it.
#
#   scripts/bench-open.sh [--build DIR] [--sizes "20000 100000"] [--repetitions 5]
#                         [--path menu|start-up|both] [--packets DIR]
#
# --path: how Wrenmail opens the packet: "menu" (File|Open QWK after a start-up with an empty
# QWK directory; the tutorial was the run's first load), "start-up" (the packet waits in QWK
# when the program starts; the first load of the run, which also gathers the name and subject
# lists), or both (the default). --packets: where the packets are kept between runs (made
# there when missing); by default they are made in a temporary folder and removed.
set -euo pipefail
export LC_ALL=C

top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build"
sizes="20000 100000"
repetitions=5
paths="menu start-up"
packets=""
while (($#)); do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --repetitions) repetitions="$2"; shift 2 ;;
    --path) case "$2" in both) paths="menu start-up" ;; menu|start-up) paths="$2" ;;
              *) echo "--path menu|start-up|both" >&2; exit 2 ;; esac; shift 2 ;;
    --packets) packets="$2"; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done

bench="$build/bin/qt_open_bench"
pkunzip="$build/lib/wrenmail/pkunzip"
for f in "$bench" "$pkunzip"; do
  [[ -x $f ]] || { echo "no $f: build with -DWRENMAIL_BENCH=ON first" >&2; exit 1; }
done
have_mm=1
for tool in mm tmux /usr/bin/time unzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "no $tool: multimail is not measured (apt-get install -y multimail tmux time unzip)" >&2
    have_mm=0
  fi
done

root="$(mktemp -d "${TMPDIR:-/tmp}/wrenmail-bench-open-XXXXXX")"
socket="wrenmail-bench-open-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$root/runtime" QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
[[ -n $packets ]] || packets="$root/packets"
mkdir -p "$packets"
results="$root/results"
: >"$results"

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.4f", us / 1e6 }'; }

# ---- the packets ----
for n in $sizes; do
  if [[ ! -f $packets/BENCH$n.QWK ]]; then
    "$bench" make "$packets" "$n" | tee -a "$root/packets.txt"
  else
    echo "packet $packets/BENCH$n.QWK (kept)" | tee -a "$root/packets.txt"
  fi
done

# A fresh copy of the packet, written out, for one run; its name says the message count.
fresh_copy() {
  local n=$1 dir=$2
  mkdir -p "$dir"
  cp "$packets/BENCH$n.QWK" "$dir/"
  sync "$dir/BENCH$n.QWK"
}

# ---- Wrenmail ----
wrenmail_open() {  # size repetition path [command-dir]
  local n=$1 rep=$2 path=$3 commands=${4:-} dir="$root/wrenmail-packet" line
  fresh_copy "$n" "$dir"
  local args=(open "$dir/BENCH$n.QWK" --path "$path" --temp "$root")
  [[ -z $commands ]] || args+=(--command-dir "$commands")
  if ! line=$("$bench" "${args[@]}" 2>"$root/wrenmail.err" | grep '^wrenmail '); then
    cat "$root/wrenmail.err" >&2
    echo "Wrenmail's open failed" >&2
    exit 1
  fi
  rm -rf "$dir"
  echo "${line/repetition=1/repetition=$rep}"
}

# ---- multimail ----
mm_template="$root/mm-template"
screen=""
seen_us=0
# Polls the pane until every text given stands on it; seen_us is when the capture that first
# showed them all started (the screen was complete by then or during that capture).
wait_screen() {
  local timeout_s=$1 deadline start text all
  shift
  deadline=$(($(now_us) + timeout_s * 1000000))
  while :; do
    start=$(now_us)
    screen=$(tmux -L "$socket" capture-pane -p -t mm 2>/dev/null) || return 1
    all=1
    for text in "$@"; do [[ $screen == *"$text"* ]] || { all=0; break; }; done
    if ((all)); then seen_us=$start; return 0; fi
    ((start < deadline)) || return 1
  done
}

mm_start() {  # home [command...]
  local home=$1
  shift
  tmux -L "$socket" new-session -d -s mm -x 100 -y 40 \
    "env HOME='$home' MMAIL='$home' TERM=xterm $*"
}

mm_stop() {  # rss-file
  local rss=$1 i
  tmux -L "$socket" send-keys -t mm C-x 2>/dev/null || true
  # /usr/bin/time writes its figure once mm has ended (after it has stored its read markers).
  for i in $(seq 300); do
    [[ -s $rss ]] && ! tmux -L "$socket" has-session -t mm 2>/dev/null && return 0
    sleep 0.1
  done
  tmux -L "$socket" kill-session -t mm 2>/dev/null || true
}

# multimail writes its own .mmailrc on its first start; it is kept, with the mouse off.
mm_make_template() {
  mkdir -p "$mm_template"
  mm_start "$mm_template" mm
  wait_screen 10 "Edit .mmailrc now?" || { echo "multimail did not start" >&2; return 1; }
  tmux -L "$socket" send-keys -t mm n Enter
  wait_screen 10 "Enter: select packet" || { echo "no packet list in multimail" >&2; return 1; }
  tmux -L "$socket" send-keys -t mm C-x
  for _ in $(seq 50); do tmux -L "$socket" has-session -t mm 2>/dev/null || break; sleep 0.1; done
  sed -i 's/^Mouse: .*/Mouse: No/' "$mm_template/.mmailrc"
  grep -q '^zipUncompressCommand:' "$mm_template/.mmailrc"
}

mm_open() {  # size repetition
  local n=$1 rep=$2 home="$root/mm-home" t0 area letter
  rm -rf "$home"
  cp -a "$mm_template" "$home"
  sed -i "s#$mm_template#$home#g" "$home/.mmailrc"
  rm -rf "$home/down"
  fresh_copy "$n" "$home/down"
  mm_start "$home" /usr/bin/time -o "'$home.rss'" -f %M mm
  if ! wait_screen 10 "BENCH$n.QWK" "Enter: select packet"; then
    echo "multimail showed no packet list:" >&2
    echo "$screen" >&2
    exit 1
  fi
  tmux -L "$socket" send-keys -t mm Enter
  t0=$(now_us)
  if ! wait_screen 120 "BENCH$n.QWK | Active Areas (" "Enter: select area"; then
    echo "multimail showed no area list:" >&2
    echo "$screen" >&2
    exit 1
  fi
  area=$seen_us
  tmux -L "$socket" send-keys -t mm Enter
  wait_screen 60 "| Unread in " "Enter: read letter" || { echo "$screen" >&2; exit 1; }
  tmux -L "$socket" send-keys -t mm Enter
  wait_screen 60 "Msg#:" "Subj:" "F1 or ? - Help" || { echo "$screen" >&2; exit 1; }
  letter=$seen_us
  mm_stop "$home.rss"
  local rss_kb
  rss_kb=$(tail -n 1 "$home.rss" 2>/dev/null || echo 0)
  rm -rf "$home" "$home.rss"
  echo "multimail messages=$n repetition=$rep area_list_s=$(seconds $((area - t0)))" \
    "first_letter_s=$(seconds $((letter - t0)))" \
    "peak_rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
}

if ((have_mm)); then
  mm_make_template || { echo "multimail cannot be driven here; Wrenmail alone" >&2; have_mm=0; }
fi

# ---- the runs: repetitions interleaved, the order turned each time ----
run_one() {  # who size repetition
  local line
  case "$1" in
    mm) line=$(mm_open "$2" "$3") ;;
    *) line=$(wrenmail_open "$2" "$3" "$1") ;;
  esac
  echo "$line" | tee -a "$results"
  sync
  sleep 1
}

for n in $sizes; do
  read -r -a who <<<"$paths"
  ((have_mm)) && who+=(mm)
  for rep in $(seq "$repetitions"); do
    k=${#who[@]}
    for i in $(seq 0 $((k - 1))); do
      run_one "${who[$(((i + rep - 1) % k))]}" "$n" "$rep"
    done
  done
done

# ---- peak memory and time of the unarchivers alone ----
wrapper="$root/commands"
mkdir -p "$wrapper"
cat >"$wrapper/pkunzip" <<EOF
#!/bin/sh
exec /usr/bin/time -o "$root/pkunzip.rss" -f "%M %e" "$pkunzip" "\$@"
EOF
chmod +x "$wrapper/pkunzip"
for n in $sizes; do
  rm -f "$root/pkunzip.rss"
  wrenmail_open "$n" 1 menu "$wrapper" >/dev/null
  read -r kb s <"$root/pkunzip.rss"
  echo "pkunzip messages=$n peak_rss_mb=$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') time_s=$s" |
    tee -a "$results"
  if ((have_mm)); then
    fresh_copy "$n" "$root/unzip-packet"
    mkdir -p "$root/unzip-out"
    unzip_cmd=$(sed -n 's/^zipUncompressCommand: //p' "$mm_template/.mmailrc")
    read -r -a unzip_words <<<"$unzip_cmd"
    (cd "$root/unzip-out" && /usr/bin/time -o "$root/unzip.rss" -f "%M %e" \
      "${unzip_words[@]}" "$root/unzip-packet/BENCH$n.QWK")
    read -r kb s <"$root/unzip.rss"
    echo "unzip messages=$n command=\"$unzip_cmd\" peak_rss_mb=$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }') time_s=$s" |
      tee -a "$results"
    rm -rf "$root/unzip-out" "$root/unzip-packet"
  fi
done

# ---- summary: medians and ratios ----
field() {  # program messages extra-match key
  awk -v who="$1" -v n="messages=$2" -v extra="$3" -v key="$4=" '
    $1 == who && index($0, " " n " ") && (extra == "" || index($0, extra)) {
      for (i = 2; i <= NF; ++i) if (index($i, key) == 1) print substr($i, length(key) + 1)
    }' "$results" | sort -g | awk '{ v[NR] = $1 } END {
      if (NR == 0) exit; m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
      printf "%.4g", m }'
}
echo
echo "Medians of $repetitions interleaved repetitions:"
for n in $sizes; do
  echo "  $n messages:"
  mm_area=$(field multimail "$n" "" area_list_s)
  mm_letter=$(field multimail "$n" "" first_letter_s)
  for path in $paths; do
    w=$(field wrenmail "$n" "path=$path" open_s)
    printf "    Wrenmail (%s): %s s (to the progress dialog %s s, walk %s s), peak %s MB\n" \
      "$path" "$w" "$(field wrenmail "$n" "path=$path" to_progress_s)" \
      "$(field wrenmail "$n" "path=$path" walk_s)" "$(field wrenmail "$n" "path=$path" peak_rss_mb)"
    if [[ -n $mm_area ]]; then
      printf "      ratio Wrenmail / multimail: %s to its area list, %s to its first letter\n" \
        "$(awk -v a="$w" -v b="$mm_area" 'BEGIN { printf "%.3f", a / b }')" \
        "$(awk -v a="$w" -v b="$mm_letter" 'BEGIN { printf "%.3f", a / b }')"
    fi
  done
  echo "    pkunzip: peak $(field pkunzip "$n" "" peak_rss_mb) MB, $(field pkunzip "$n" "" time_s) s"
  if [[ -n $mm_area ]]; then
    echo "    multimail: area list $mm_area s, first letter $mm_letter s," \
      "peak $(field multimail "$n" "" peak_rss_mb) MB (with its unzip)"
    echo "    unzip alone: peak $(field unzip "$n" "" peak_rss_mb) MB, $(field unzip "$n" "" time_s) s"
  fi
done
