# What the launchers share. Each launcher stands for a program of the Run menu: it becomes
# the desktop's own program for the job (exec), or exits 1 at once when the desktop has
# none. Wrenmail counts a program that ends at once with a failure as one that did not
# start, so a dispatcher that finds nothing behind it (xdg-open, sensible-browser) gives
# the failure message too. Only the shell's builtins are used here: the launchers work
# whatever PATH holds.
#
# A launcher that fails says why and which programs it looked for, on standard error and,
# when Wrenmail names a file in WRENMAIL_LAUNCH_REPORT, in that file (Wrenmail hands the
# programs' standard error to no one):
#   no calculator is installed
#   tried: gnome-calculator kcalc galculator mate-calc qalculate-gtk xcalc

# The programs looked for, each once, in the order they were looked for.
tried=""

# found NAME: a program of that name is on PATH.
found() { command -v "$1" >/dev/null 2>&1; }

# have NAME: found, and noted as looked for.
have() {
  case " $tried " in
    *" $1 "*) ;;
    *) tried="${tried:+$tried }$1" ;;
  esac
  found "$1"
}

# start PROGRAM ARGUMENTS...: becomes that program.
start() {
  unset WRENMAIL_LAUNCH_REPORT
  exec "$@"
}

# start_first PROGRAMS...: starts the first of them found on PATH, without arguments.
start_first() {
  for program in "$@"; do
    if have "$program"; then start "$program"; fi
  done
}

# has_default TYPE: the desktop names a default application for that MIME type.
has_default() {
  have xdg-open && found xdg-mime || return 1
  answer=$(xdg-mime query default "$1" 2>/dev/null) || return 1
  [ -n "$answer" ]
}

# terminal: sets term to the desktop's terminal program, or the first well-known one (in
# this shell, not a subshell, so what it looked for is noted).
terminal() {
  for program in x-terminal-emulator gnome-terminal konsole xfce4-terminal mate-terminal \
    lxterminal xterm; do
    if have "$program"; then
      term=$program
      return 0
    fi
  done
  return 1
}

# in_terminal PROGRAM ARGUMENTS...: starts a text program in a terminal window.
in_terminal() {
  if terminal; then start "$term" -e "$@"; fi
}

# fail WHY: ends the launcher with a failure, saying why and what it looked for.
fail() {
  echo "${0##*/}: $1" >&2
  if [ -n "$tried" ]; then echo "tried: $tried" >&2; fi
  if [ -n "${WRENMAIL_LAUNCH_REPORT:-}" ]; then
    {
      echo "$1"
      if [ -n "$tried" ]; then echo "tried: $tried"; fi
    } >"$WRENMAIL_LAUNCH_REPORT"
  fi
  exit 1
}
