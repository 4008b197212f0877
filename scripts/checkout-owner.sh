# Sourced, in the checkout's top folder, by the commands that install packages and then build:
# sets as_owner, the prefix that runs a command as the owner of the checkout when root runs them
# in a checkout that someone else owns, so that build/ and the game's save file stay that
# user's. Empty for root in its own checkout (as in CI) and for any other user.
as_owner=()
owner=$(stat -c %u .)
if [ "$(id -u)" -eq 0 ] && [ "$owner" -ne 0 ]; then
  # The owner's own session rather than root's, which the owner may not use: their runtime
  # folder where one was made for them (else none, as outside a login), and the X authority
  # file only where it is theirs (else Xlib reads the one in their home).
  session=(-u XDG_RUNTIME_DIR -u XAUTHORITY)
  if [ -d "/run/user/$owner" ]; then session+=("XDG_RUNTIME_DIR=/run/user/$owner"); fi
  if [ -n "${XAUTHORITY:-}" ] && [ "$(stat -c %u -- "$XAUTHORITY" 2>/dev/null)" = "$owner" ]; then
    session+=("XAUTHORITY=$XAUTHORITY")
  fi
  if account=$(getent passwd "$owner"); then
    IFS=: read -r name _ _ owner_group _ home _ <<<"$account"
    as_owner=(setpriv --reuid="$owner" --regid="$owner_group" --init-groups
      env "${session[@]}" HOME="$home" USER="$name" LOGNAME="$name")
  else
    # An id with no account here (a folder shared with a container, say): the checkout's
    # group and no other, no home folder, and the id for a name.
    owner_group=$(stat -c %g .)
    as_owner=(setpriv --reuid="$owner" --regid="$owner_group" --clear-groups
      env "${session[@]}" HOME=/nonexistent USER="$owner" LOGNAME="$owner")
  fi
fi

# Gives the owner back what a run as root left in the build folder DIR (one that holds a CMake
# cache): cmake, run as the owner, could not write its cache there, nor the game its save file.
give_back_build_folder() {
  local dir=$1
  if [ ${#as_owner[@]} -gt 0 ] && [ -f "$dir/CMakeCache.txt" ] &&
    [ -n "$(find -P "$dir" -user 0 -print -quit)" ]; then
    echo "Giving $dir back to the checkout's owner (user $owner): a run as root left files in it."
    # Root's files alone, and never through a link: chown's own walk holds each folder open while
    # it works in it, so that the owner's links cannot lead it elsewhere.
    chown -R -P --no-dereference --from=0 "$owner:$owner_group" -- "$dir"
  fi
}
