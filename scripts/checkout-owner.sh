# Sourced, in the checkout's top folder, by the commands that install packages and then build:
# sets as_owner, the prefix that runs a command as the owner of the checkout when root runs them
# in a checkout that someone else owns, so that build/ and the game's save file stay that
# user's. Empty for root in its own checkout (as in CI) and for any other user.
as_owner=()
checkout_owner=$(stat -c %u .)
if [ "$(id -u)" -eq 0 ] && [ "$checkout_owner" -ne 0 ]; then
  if account=$(getent passwd "$checkout_owner"); then
    IFS=: read -r name _ _ group _ home _ <<<"$account"
    as_owner=(setpriv --reuid="$checkout_owner" --regid="$group" --init-groups
      env HOME="$home" USER="$name" LOGNAME="$name")
  else
    # An id with no account here (a folder shared with a container, say): the checkout's group.
    as_owner=(setpriv --reuid="$checkout_owner" --regid="$(stat -c %g .)" --clear-groups)
  fi
fi
