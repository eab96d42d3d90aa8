# What the launchers share. Each launcher stands for a program of the Run menu: it becomes
# the desktop's own program for the job (exec), or exits 1 at once when the desktop has
# none. Wrenmail counts a program that ends at once with a failure as one that did not
# start, so a dispatcher that finds nothing behind it (xdg-open, sensible-browser) gives
# the failure message too. Only the shell's builtins are used here: the launchers work
# whatever PATH holds.

# have NAME: a program of that name is on PATH.
have() { command -v "$1" >/dev/null 2>&1; }

# start PROGRAM ARGUMENTS...: becomes that program.
start() {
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
  have xdg-mime && have xdg-open || return 1
  answer=$(xdg-mime query default "$1" 2>/dev/null) || return 1
  [ -n "$answer" ]
}

# terminal: the desktop's terminal program, or the first well-known one.
terminal() {
  for program in x-terminal-emulator gnome-terminal konsole xfce4-terminal mate-terminal \
    lxterminal xterm; do
    if have "$program"; then
      echo "$program"
      return 0
    fi
  done
  return 1
}

# in_terminal PROGRAM ARGUMENTS...: starts a text program in a terminal window.
in_terminal() {
  if term=$(terminal); then start "$term" -e "$@"; fi
}

# fail WHY: ends the launcher with a failure, saying why on standard error.
fail() {
  echo "${0##*/}: $1" >&2
  exit 1
}
