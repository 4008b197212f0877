# Sourced by the script tests with the project's source folder: puts the stand-ins for the
# package tools, sudo, cmake, ctest and python3 first on the PATH, each logging its calls and who
# made them to $STAND_IN_LOG (stand-ins/stand-in-log), and gives new_checkout, which makes
# $checkout anew: a checkout of the project's scripts alone. All of it lives in one temporary
# folder, removed at the end.
src=$1
# The commands run as the README gives them, whatever build folder the suite itself was run for.
unset TILEFALL_BUILD_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The checkout's owner runs the stand-ins and writes the log too.
chmod 755 "$work"
cp -r "$(dirname "${BASH_SOURCE[0]}")/stand-ins" "$work/bin"
export PATH="$work/bin:$PATH"
export STAND_IN_LOG=$work/log
checkout=$work/checkout

new_checkout() {
  rm -rf "$checkout"
  mkdir "$checkout"
  cp -r "$src/scripts" "$checkout/"
  : >"$STAND_IN_LOG"
  chmod 666 "$STAND_IN_LOG"
}
