#!/usr/bin/env bash
# Run as root in a checkout that another user owns, the commands that install and build install
# as root and build, test and play as the checkout's owner, so that every file they leave in it
# is the owner's (a build folder or save file of root's stops the owner's next build and save).
# In a checkout of root's, all of it runs as root, as in CI.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "needs root, to run the commands as root in a checkout of another user's"
  exit 77
fi
. "$(dirname "$0")/stand-in-checkout.sh" "$1"

# An ordinary user with an account (nobody), an id with none (the checkout's group serves),
# and root itself.
no_account=50000
while getent passwd "$no_account" >/dev/null; do no_account=$((no_account + 1)); done
owners=(65534 "$no_account" 0)

failed=0
for script in play.sh test.sh bench-window.sh; do
  for owner in "${owners[@]}"; do
    new_checkout
    chown -R "$owner:$owner" "$checkout"
    case_name="$script as root in a checkout of user $owner"
    if ! output=$(bash "$checkout/scripts/$script" 2>&1); then
      echo "$case_name failed: $output"
      failed=1
      continue
    fi
    installs=$(grep '^apt-get|' "$STAND_IN_LOG" || true)
    builds=$(grep -E '^(cmake|ctest|python3|Tilefall2)\|' "$STAND_IN_LOG" || true)
    if [ -z "$installs" ] || grep -qv '^apt-get|uid=0 ' <<<"$installs"; then
      echo "$case_name: the packages were not installed as root:"
      echo "$installs"
      failed=1
    fi
    if [ -z "$builds" ] || grep -qv "^[^|]*|uid=$owner " <<<"$builds"; then
      echo "$case_name: not every build step ran as the owner:"
      echo "$builds"
      failed=1
    fi
    strays=$(find "$checkout" ! -user "$owner")
    if [ -n "$strays" ]; then
      echo "$case_name left files that are not the owner's:"
      echo "$strays"
      failed=1
    fi
  done
done
if [ "$failed" -eq 0 ]; then
  echo "installed as root; built, tested and played as each checkout's owner"
fi
exit "$failed"
