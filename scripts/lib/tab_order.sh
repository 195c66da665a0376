# shellcheck shell=bash
# The main view's Tab order, as the view itself prints it into tests/golden/tab_order.txt (the
# golden test holds the file to the code): the scripts that drive the window from the keyboard
# count their key presses from it instead of spelling them out.
#   tab_keys FROM TO   sets TAB_KEYS to the keys that move the focus from control FROM to
#                      control TO (Tab forward, shift+Tab back); FROM "start" is the page as
#                      loaded, before its first control. Status 1 for a name not in the file.
TAB_ORDER_FILE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/golden" && pwd)/tab_order.txt
TAB_KEYS=()

# _tab_position NAME: the control's place in the order, from 1; 0 for "start".
_tab_position() {
  [ "$1" != start ] || { echo 0; return 0; }
  local line
  line=$(grep -nxF -- "$1" "$TAB_ORDER_FILE" | cut -d: -f1)
  [ -n "$line" ] || { echo "tab_keys: no control '$1' in $TAB_ORDER_FILE" >&2; return 1; }
  echo "$line"
}

tab_keys() {
  local from to key=Tab steps
  from=$(_tab_position "$1") || return 1
  to=$(_tab_position "$2") || return 1
  steps=$((to - from))
  if [ "$steps" -lt 0 ]; then
    key=shift+Tab
    steps=$((-steps))
  fi
  TAB_KEYS=()
  while [ "${#TAB_KEYS[@]}" -lt "$steps" ]; do TAB_KEYS+=("$key"); done
}
